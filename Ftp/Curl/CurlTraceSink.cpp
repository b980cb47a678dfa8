#include "Ftp/Curl/CurlTraceSink.h"

#include <string>

namespace Ftp::Curl
{
using QelLibrary::QelLogger::LogLevelEnum;

void CurlTraceSink::Write(std::string_view text)
{
    if (m_logger == nullptr || m_received > kMaxRunBytes)
    {
        return;
    }
    // A flood of empty lines costs the log a timestamp each: every write counts for at least that much.
    m_received += text.size() + kLineOverheadBytes;
    if (m_received > kMaxRunBytes)
    {
        m_logger->WriteLog(LogLevelEnum::Debug, "curl: the trace of this run passed " +
                                                    std::to_string(kMaxRunBytes) +
                                                    " bytes; the rest of it is omitted.");
        return;
    }
    m_logger->WriteSanitizedTrace(LogLevelEnum::Debug, "curl: " + std::string(text), kMaxLineBytes);
}
}  // namespace Ftp::Curl
