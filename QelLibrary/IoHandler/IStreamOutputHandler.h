#pragma once

#include <string>

namespace QelLibrary::IoHandler
{
class IStreamOutputHandler
{
public:
    virtual ~IStreamOutputHandler() = default;

    // Writes the text unchanged and flushes, so that each call reaches the stream whole.
    virtual void WriteOutput(const std::string& text) = 0;
};
}  // namespace QelLibrary::IoHandler
