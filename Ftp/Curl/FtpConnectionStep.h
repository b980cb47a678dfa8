#pragma once

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <string>

#include "Ftp/Curl/ConnectStepTimeline.h"
#include "Ftp/Curl/CurlTcpConnectTimer.h"
#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/Curl/IFtpTestCurlSession.h"
#include "Ftp/Curl/ServerIdentityCheck.h"
#include "Ftp/Curl/SftpLoginTrace.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/Networking/IDnsResolutionStrategy.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelLogger/ILogger.h"

namespace Ftp::Curl
{
// The connection step of a test, run once by the session before any operation: it resolves the target itself
// (unless a proxy carries the connection) and pins libcurl to that address, then logs in without transferring
// anything and records address and durations in the result. It lives only while the session is built; what
// outlasts it (the resolve rule, the connect settings) the session keeps.
class FtpConnectionStep
{
public:
    // `policy` must outlive the step.
    FtpConnectionStep(const FtpTestSessionPolicy& policy,
                      const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper,
                      QelLibrary::QelLogger::ILogger& logger);

    // In the direct flow resolves the target and returns the rule pinning libcurl to the address found; when
    // that fails the result holds the error and nothing is returned. In the proxy flow libcurl resolves the
    // proxy's name itself: nothing to pin.
    CurlSlistPointer PinTarget(QelLibrary::Networking::IDnsResolutionStrategy& dns,
                               const QelLibrary::QelDomain::Deadline& deadline, FtpTestResult& result) const;

    // The test file's URL, as every perform of the session addresses it.
    const std::string& FileUrl() const { return m_fileUrl; }

    // Connects and logs in through `session`, whose standing settings already say where and how (`identity`
    // installed among them); records the durations, what the server showed of its identity and any failure
    // in the result. Over SFTP `loginTrace` reads the login (which method logged in, why a key did not); it
    // must outlive the session's handle, which may call it until it is reset.
    void ConnectAndLogIn(IFtpTestCurlSession& session, const ServerIdentityCheck& identity,
                         const QelLibrary::QelDomain::Deadline& deadline, SftpLoginTrace& loginTrace,
                         FtpTestResult& result) const;

private:
    // Without a timer (proxy flow) the TCP connection is libcurl's own figure, after its name resolution.
    ConnectStepTimeline ReadTimeline(void* handle, std::chrono::steady_clock::time_point start,
                                     const std::optional<CurlTcpConnectTimer>& tcpTimer) const;
    void RecordTimings(const ConnectStepTimeline& timeline, FtpTestResult& result) const;

    const FtpTestSessionPolicy& m_policy;
    const QelLibrary::Networking::ILinuxNetworkingWrapper& m_wrapper;
    QelLibrary::QelLogger::ILogger& m_logger;
    bool m_proxyFlow;
    QelLibrary::Networking::AddressFamilyEnum m_hostType;
    std::string m_fileUrl;
};

// The files libcurl reads the policy's private key and its public half from (SFTP key login); empty paths
// without a key, and an empty public key path to have it derived from the private key.
struct KeyFilePaths
{
    std::string privateKey;
    std::string publicKey;
};

// Where and how to connect: proxy or pinned address, URL, credentials and the protocol's security options.
// `resolveRules` must be set exactly in the direct flow.
IFtpTestCurlSession::SettingsApplier BuildConnectSettingsApplier(const std::string& url,
                                                                 curl_slist* resolveRules,
                                                                 const FtpTestSessionPolicy& policy,
                                                                 const KeyFilePaths& keyFiles = {});
}  // namespace Ftp::Curl
