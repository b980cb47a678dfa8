#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

#include "Ftp/Curl/CurlTraceSink.h"
#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/Curl/IFtpTestCurlSession.h"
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
    void ReleaseLibcurl();
    void PerformConnect(const FtpTestSessionPolicy& policy,
                        QelLibrary::Networking::IDnsResolutionStrategy& dns,
                        const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper,
                        const QelLibrary::QelDomain::Deadline& deadline, FtpTestResult& result);
    void RecordConnectTimings(const FtpTestSessionPolicy& policy, bool proxyFlow, CURLcode code,
                              FtpTestResult& result);

    struct EasyHandleDeleter
    {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    };

    // The handle refers to the trace sink and the cutter watches its sockets while it lives, so both are
    // declared before it.
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
    CurlTraceSink m_trace;
    QelLibrary::Networking::DeadlineSocketCutter m_cutter;
    std::unique_ptr<CURL, EasyHandleDeleter> m_handle;
    SettingsApplier m_defaultSettings;
    SettingsApplier m_connectSettings;
    CurlSlistPointer m_resolveRules;  // libcurl refers to it: freed only after the handle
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
