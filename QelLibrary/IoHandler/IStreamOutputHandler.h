#pragma once

#include <functional>
#include <ostream>
#include <sstream>
#include <string>

namespace QelLibrary::IoHandler
{
class IStreamOutputHandler
{
public:
    virtual ~IStreamOutputHandler() = default;

    // Writes the text unchanged and flushes, so that each call reaches the stream whole.
    virtual void WriteOutput(const std::string& text) = 0;

    // Lets `writeText` put its text on the stream itself, for text too large to be built whole first; then
    // flushes like WriteOutput. Handlers without a stream of their own receive the text through WriteOutput.
    virtual void WriteOutputFrom(const std::function<void(std::ostream& stream)>& writeText)
    {
        std::ostringstream text;
        writeText(text);
        WriteOutput(text.str());
    }
};
}  // namespace QelLibrary::IoHandler
