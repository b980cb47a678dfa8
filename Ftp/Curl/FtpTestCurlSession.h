#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>

#include "Ftp/Curl/CurlLibrary.h"
#include "Ftp/Curl/CurlTraceSink.h"
#include "Ftp/Curl/FtpConnectionStep.h"
#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/Curl/IFtpTestCurlSession.h"
#include "Ftp/Curl/ServerIdentityCheck.h"
#include "Ftp/Curl/SftpLoginTrace.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/Networking/DeadlineSocketCutter.h"
#include "QelLibrary/Networking/IDnsResolutionStrategy.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"
#include "QelLibrary/Process/SealedMemoryFile.h"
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
    // The key of an SFTP key login as sealed in-memory files, kept as long as the handle; no paths otherwise.
    KeyFilePaths HandOverKeyFiles(const FtpTestSessionPolicy& policy);

    struct EasyHandleDeleter
    {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    };

    // Members go in reverse order of declaration: the handle first, then what it refers to (the resolve
    // rules, the trace sink, the cutter watching its sockets), libcurl's global state last.
    CurlLibrary m_library;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
    CurlTraceSink m_trace;
    // libcurl calls it during the connection step's perform and may call it until the next reset.
    SftpLoginTrace m_loginTrace;
    // The private key for an SFTP key login, which libcurl reads only from a file: it never reaches a disk.
    std::optional<QelLibrary::Process::SealedMemoryFile> m_privateKeyFile;
    // Its public half when the key carries it; otherwise libssh2 derives it.
    std::optional<QelLibrary::Process::SealedMemoryFile> m_publicKeyFile;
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
