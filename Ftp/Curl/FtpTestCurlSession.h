#pragma once

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Ftp/Curl/ConnectStepTimeline.h"
#include "Ftp/Curl/CurlLibrary.h"
#include "Ftp/Curl/CurlTcpConnectTimer.h"
#include "Ftp/Curl/CurlTraceSink.h"
#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/Curl/IFtpTestCurlSession.h"
#include "Ftp/Curl/ServerIdentityCheck.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/Networking/DeadlineSocketCutter.h"
#include "QelLibrary/Networking/IDnsResolutionStrategy.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"
#include "QelLibrary/QelLogger/ILogger.h"

namespace Ftp::Curl
{
// Owns the easy handle of one test. Constructing it is the connection step: it resolves the target itself
// (unless a proxy carries the connection), pins libcurl to that address, logs in without transferring
// anything and records address and durations in the result. A failed step throws XFtpConnectOperationError.
class FtpTestCurlSession : public IFtpTestCurlSession
{
public:
    FtpTestCurlSession(const FtpTestSessionPolicy& policy,
                       QelLibrary::Networking::IDnsResolutionStrategy& dns,
                       const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper,
                       const QelLibrary::QelDomain::Deadline& deadline, FtpTestResult& result,
                       std::shared_ptr<QelLibrary::QelLogger::ILogger> logger);
    ~FtpTestCurlSession() override;

    FtpTestCurlSession(const FtpTestCurlSession&) = delete;
    FtpTestCurlSession& operator=(const FtpTestCurlSession&) = delete;

    CURLcode ResetDefaultAndPerform(const SettingsApplier& operationSettings,
                                    const QelLibrary::QelDomain::Deadline& deadline) override;
    void* GetRawHandle() const override { return m_handle.get(); }

private:
    void PerformConnect(const FtpTestSessionPolicy& policy,
                        QelLibrary::Networking::IDnsResolutionStrategy& dns,
                        const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper,
                        const QelLibrary::QelDomain::Deadline& deadline, FtpTestResult& result);
    // Without a timer (proxy flow) the TCP connection is libcurl's own figure, after its name resolution.
    ConnectStepTimeline ReadConnectStepTimeline(const FtpTestSessionPolicy& policy,
                                                std::chrono::steady_clock::time_point start,
                                                const std::optional<CurlTcpConnectTimer>& tcpTimer) const;
    static void RecordConnectTimings(const ConnectStepTimeline& timeline, bool proxyFlow,
                                     FtpTestResult& result);

    struct EasyHandleDeleter
    {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    };

    // Members go in reverse order of declaration: the handle first, then what it refers to (the resolve
    // rules, the trace sink, the cutter watching its sockets), libcurl's global state last.
    CurlLibrary m_library;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
    CurlTraceSink m_trace;
    QelLibrary::Networking::DeadlineSocketCutter m_cutter;
    SettingsApplier m_defaultSettings;
    SettingsApplier m_connectSettings;
    ServerIdentityCheck m_identity;
    CurlSlistPointer m_resolveRules;
    std::unique_ptr<CURL, EasyHandleDeleter> m_handle;
};

std::shared_ptr<IFtpTestCurlSession> CreateDefaultSession(
    const FtpTestSessionPolicy& policy, QelLibrary::Networking::IDnsResolutionStrategy& dns,
    const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper,
    const QelLibrary::QelDomain::Deadline& deadline, FtpTestResult& result,
    std::shared_ptr<QelLibrary::QelLogger::ILogger> logger);

// Settings every perform starts from; the trace callback is installed only in debug mode.
IFtpTestCurlSession::SettingsApplier BuildDefaultSettingsApplier(bool debugMode, CurlTraceSink* trace);

// Where and how to connect: proxy or pinned address, URL, credentials and the protocol's security options.
// `resolveRules` must be set exactly in the direct flow.
IFtpTestCurlSession::SettingsApplier BuildConnectSettingsApplier(const std::string& url,
                                                                 curl_slist* resolveRules,
                                                                 const FtpTestSessionPolicy& policy);

// libcurl's debug callback: protocol lines go to the `sink` (a CurlTraceSink), authorization headers masked.
int CurlDebugLoggerCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* sink);

// Replaces every line that carries an authorization header by the mask, so that credentials encoded in it
// (Base64 for basic authentication) never reach the log.
std::string MaskAuthorizationHeaderLines(std::string_view text);
}  // namespace Ftp::Curl
