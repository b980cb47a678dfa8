#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "QelLibrary/Crypto/ExpectedHostKeys.h"
#include "QelLibrary/Networking/AddressInfoList.h"
#include "QelLibrary/Networking/IDnsResolutionStrategy.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/SocketHandle.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "Ssh/ISshTestResultFactory.h"
#include "Ssh/Libssh2/Libssh2Deleter.h"
#include "Ssh/Libssh2/Libssh2Library.h"
#include "Ssh/SshClient.h"
#include "Ssh/SshPhaseTimeline.h"
#include "Ssh/SshTestResult.h"

namespace Ssh
{
// The phases of an SSH test in their order (name resolution, TCP connection, handshake, authentication,
// commands) and the error key each failure is recorded under. The phases' durations come from the timeline,
// written into the result when it is handed out.
class SshClient::SshClientImpl
{
public:
    using Deadline = QelLibrary::QelDomain::Deadline;

    SshClientImpl(std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategy> dnsResolutionStrategy,
                  std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> linuxNetworkingWrapper,
                  const std::shared_ptr<ISshTestResultFactory>& testResultFactory,
                  std::shared_ptr<QelLibrary::QelLogger::ILogger> logger);
    SshClientImpl(const SshClientImpl&) = delete;
    SshClientImpl& operator=(const SshClientImpl&) = delete;

    void Connect(const std::string& hostName, uint16_t port, QelLibrary::Networking::AddressFamilyEnum family,
                 const Deadline& deadline);
    void AuthenticateUser(const std::string& username, const std::string& password, const Deadline& deadline);
    void UsePrivateKey(const QelLibrary::Crypto::PrivateKey& key) { m_privateKey = key; }
    void ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes, const Deadline& deadline);
    std::unique_ptr<SshTestResult> GetResults();
    void SetTraceMaskFor(bool debug, bool unsecured);
    void ExpectHostKeys(const QelLibrary::Crypto::ExpectedHostKeys& expected)
    {
        m_expectedHostKeys = expected;
    }

private:
    void ResolveConnectAndHandshake(const std::string& hostName, uint16_t port,
                                    QelLibrary::Networking::AddressFamilyEnum family,
                                    const Deadline& deadline);
    QelLibrary::Networking::AddressInfoList Resolve(const std::string& hostName, uint16_t port,
                                                    QelLibrary::Networking::AddressFamilyEnum family,
                                                    const Deadline& deadline);
    void HandshakeAndCheckHostKey(const Deadline& deadline);
    void RecordHostKey(const std::optional<QelLibrary::Crypto::SshHostKey>& key);
    void CheckHostKey(const std::optional<QelLibrary::Crypto::SshHostKey>& key);
    void RunCommands(const std::string& commands, uint64_t maxDownloadBytes, const Deadline& deadline);

    // Both record `error` under `errorKey`. The first throws the exception being handled on, so it may only
    // be called from within a catch block; the second throws an XSshClientError whose message is `prefix`
    // followed by the error's.
    [[noreturn]] void RecordErrorAndRethrow(const std::string& errorKey, const std::exception& error);
    [[noreturn]] void RecordErrorAndThrowWrapped(const std::string& errorKey, const std::exception& error,
                                                 std::string_view prefix);
    void RecordError(const std::string& errorKey, const std::string& details);
    void RecordDurations();
    void Log(QelLibrary::QelLogger::LogLevelEnum level, std::string_view message) const;

    // libssh2 must stay initialised until the session below is freed, so it is declared first.
    Libssh2::Libssh2Library m_libssh2;
    std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategy> m_dnsResolutionStrategy;
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> m_linuxNetworkingWrapper;
    std::unique_ptr<SshTestResult> m_result;
    // The session traces to the logger, so the logger is declared before it.
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
    // The session says goodbye over the socket, so it is declared after it and goes first.
    std::optional<QelLibrary::Networking::SocketHandle> m_socket;
    Libssh2::Libssh2SessionPtr m_session;
    int m_traceMask = 0;
    QelLibrary::Crypto::ExpectedHostKeys m_expectedHostKeys;
    QelLibrary::Crypto::PrivateKey m_privateKey;
    SshPhaseTimeline m_timeline;
};
}  // namespace Ssh
