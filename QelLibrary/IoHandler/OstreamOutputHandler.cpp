/*
 * Writes into a borrowed stream, directly or through a callback, and flushes after every write so
 * that a failure surfaces as XInputOutputError at the call that caused it.
 */
#include "QelLibrary/IoHandler/OstreamOutputHandler.h"

#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::IoHandler
{
OstreamOutputHandler::OstreamOutputHandler(std::ostream* stream) : m_stream(stream)
{
    EnsureNotNull(m_stream, "Null outputstream provided.");
}

void OstreamOutputHandler::WriteOutput(const std::string& text)
{
    m_stream->write(text.data(), static_cast<std::streamsize>(text.size()));
    FlushAndCheck();
}

void OstreamOutputHandler::WriteOutputFrom(const std::function<void(std::ostream& stream)>& writeText)
{
    writeText(*m_stream);
    FlushAndCheck();
}

void OstreamOutputHandler::FlushAndCheck()
{
    m_stream->flush();
    // The stream's error state is sticky, so after one failure every later write throws too.
    if (!m_stream->good())
    {
        throw XInputOutputError("Failure while writing to output stream.");
    }
}
}  // namespace QelLibrary::IoHandler
