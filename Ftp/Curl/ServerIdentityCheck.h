#pragma once

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <string>

#include "Ftp/Curl/CurlHostKeyCheck.h"
#include "Ftp/Curl/CurlTlsCertificateProbe.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"

namespace Ftp::Curl
{
// Who is on the other end: the SFTP host key and the FTPS certificate are seen, reported and, when the test
// names them, checked before any credential leaves. Installed on every transfer of the session, so that a
// reconnection is checked as the first connection was; what the server showed is reported from the first.
class ServerIdentityCheck
{
public:
    ServerIdentityCheck(const FtpTestSessionPolicy& policy, std::chrono::system_clock::time_point runStart);

    void Install(CURL* handle);

    // After the connection step: writes what the server showed into the result and, when `code` is the
    // refusal of its identity, the error key and details. Returns whether that error was recorded.
    bool Record(CURLcode code, CURL* handle, FtpTestResult& result) const;

private:
    FtpTestProtocol m_protocol;
    std::string m_pinnedPublicKeys;
    std::optional<CurlHostKeyCheck> m_hostKeyCheck;
    std::optional<CurlTlsCertificateProbe> m_certificateProbe;
};
}  // namespace Ftp::Curl
