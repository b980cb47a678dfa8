#pragma once

#include <ostream>

#include "QelLibrary/IoHandler/IStreamOutputHandler.h"

namespace QelLibrary::IoHandler
{
// Writes to a stream it does not own (standard output for the result, standard error for the log).
class OstreamOutputHandler : public IStreamOutputHandler
{
public:
    explicit OstreamOutputHandler(std::ostream* stream);

    void WriteOutput(const std::string& text) override;
    void WriteOutputFrom(const std::function<void(std::ostream& stream)>& writeText) override;

private:
    void FlushAndCheck();

    std::ostream* m_stream;
};
}  // namespace QelLibrary::IoHandler
