#pragma once

#include <curl/curl.h>

#include <memory>

#include "Ftp/Curl/CurlLibrary.h"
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
// Owns the easy handle of one test and performs on it within the run's deadline. Constructing it runs the
// connection step (FtpConnectionStep); a failed step throws XFtpConnectOperationError.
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
}  // namespace Ftp::Curl
