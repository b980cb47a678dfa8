/*
 * Feeds libcurl's debug trace into the logger within a byte budget per run.
 * CurlDebugLoggerCallback keeps only text and header lines, masks authorization lines and hands
 * the rest to the sink's Write, whose counter stops the trace once the budget is spent.
 */
#include "Ftp/Curl/CurlTraceSink.h"

#include "QelLibrary/StringUtilities/StringUtilities.h"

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
    // The write that crosses the budget becomes the one notice, and later calls return at the
    // first check. Empty lines alone, at 48 bytes each, are logged 21,845 times before the
    // 21,846th (1,048,608 bytes) crosses 1,048,576.
    if (m_received > kMaxRunBytes)
    {
        m_logger->WriteLog(LogLevelEnum::Debug, "curl: the trace of this run passed " +
                                                    std::to_string(kMaxRunBytes) +
                                                    " bytes; the rest of it is omitted.");
        return;
    }
    m_logger->WriteSanitizedTrace(LogLevelEnum::Debug, "curl: " + std::string(text), kMaxLineBytes);
}

std::string MaskAuthorizationHeaderLines(std::string_view text)
{
    std::string masked;
    masked.reserve(text.size());
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        const size_t lineEnd = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(start, lineEnd - start);
        // Matching is case-insensitive anywhere in the line, so proxy authorization lines are
        // masked too, and the newline is kept so the line structure survives.
        masked += QelLibrary::StringUtilities::ContainsIgnoringCase(line, "authorization:")
                      ? QelLibrary::QelLogger::kMaskedLine
                      : line;
        if (end == std::string_view::npos)
        {
            break;
        }
        masked += '\n';
        start = end + 1;
    }
    return masked;
}

int CurlDebugLoggerCallback(CURL* /*handle*/, curl_infotype type, char* data, size_t size, void* sink)
{
    const bool isProtocolText =
        type == CURLINFO_TEXT || type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT;
    if (!isProtocolText || sink == nullptr || data == nullptr)
    {
        return 0;
    }
    try
    {
        static_cast<CurlTraceSink*>(sink)->Write(MaskAuthorizationHeaderLines(std::string_view(data, size)));
    }
    catch (...)
    {
        // A trace line that cannot be written must not abort the transfer it describes.
    }
    return 0;
}
}  // namespace Ftp::Curl
