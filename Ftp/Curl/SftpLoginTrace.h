#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

#include "Ftp/Curl/CurlTraceSink.h"
#include "Ftp/FtpTestResult.h"
#include "QelLibrary/Crypto/PrivateKey.h"

namespace Ftp::Curl
{
// Reads libcurl's verbose lines of an SFTP login: they are the only place that tells which method logged in
// and why a private key was not used. In debug mode the lines go on to the debug trace as well.
class SftpLoginTrace
{
public:
    // `debugSink` receives the protocol trace as the debug callback would; null outside debug mode.
    explicit SftpLoginTrace(CurlTraceSink* debugSink) : m_debugSink(debugSink) {}

    SftpLoginTrace(const SftpLoginTrace&) = delete;
    SftpLoginTrace& operator=(const SftpLoginTrace&) = delete;

    // Makes libcurl hand its lines of the next perform to this trace.
    void Install(CURL* handle);

    // One or more lines of libcurl's informational text.
    void Scan(std::string_view text);

    // "publickey" or "password" once a login has completed; empty before.
    const std::string& GetSucceededMethod() const { return m_succeededMethod; }

    // After the connection step: records the method that logged in, or, for a login refused while a key was
    // given, the authentication error with details on the key (and on the password, when it was tried).
    // Returns false when the outcome is none of these, so that the caller classifies it as usual.
    bool Record(CURLcode code, const QelLibrary::Crypto::PrivateKey& key, bool withPassword,
                FtpTestResult& result) const;

private:
    static int OnDebug(CURL* handle, curl_infotype type, char* data, size_t size, void* trace);
    void ScanLine(std::string_view line);

    CurlTraceSink* m_debugSink;
    std::string m_succeededMethod;
    std::string m_keyFailure;
    bool m_passwordOffered = false;
};
}  // namespace Ftp::Curl
