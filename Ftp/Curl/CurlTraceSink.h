#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "QelLibrary/QelLogger/ILogger.h"

namespace Ftp::Curl
{
// Where libcurl's debug trace of one run goes. A server that answers with an endless flood would otherwise
// flood the log as well (tens of megabytes in seconds): each line is cut at kMaxLineBytes, and once
// kMaxRunBytes of trace have come, one line says that the rest is left out.
class CurlTraceSink
{
public:
    static constexpr std::size_t kMaxLineBytes = 1024;
    static constexpr std::size_t kMaxRunBytes = 1024 * 1024;
    static constexpr std::size_t kLineOverheadBytes = 48;

    explicit CurlTraceSink(QelLibrary::QelLogger::ILogger* logger) : m_logger(logger) {}

    // Writes protocol text through the masking write, prefixed "curl: ".
    void Write(std::string_view text);

private:
    QelLibrary::QelLogger::ILogger* m_logger;
    std::size_t m_received = 0;
};

// libcurl's debug callback: protocol lines go to the `sink` (a CurlTraceSink), authorization headers masked.
int CurlDebugLoggerCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* sink);

// Replaces every line that carries an authorization header by the mask, so that credentials encoded in it
// (Base64 for basic authentication) never reach the log.
std::string MaskAuthorizationHeaderLines(std::string_view text);
}  // namespace Ftp::Curl
