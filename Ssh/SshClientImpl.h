#pragma once

#include <libssh2.h>
#include <netdb.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QelLibrary/Crypto/ExpectedHostKeys.h"
#include "QelLibrary/Networking/IDnsResolutionStrategy.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/SocketHandle.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "Ssh/ISshTestResultFactory.h"
#include "Ssh/Libssh2/Libssh2Deleter.h"
#include "Ssh/Libssh2/Libssh2Library.h"
#include "Ssh/Libssh2/SessionStepRunner.h"
#include "Ssh/SshClient.h"
#include "Ssh/SshTestResult.h"

namespace Ssh
{
// Durations are differences of the steady clock: a step of the wall clock during a test must not distort
// them.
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
    void ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes, const Deadline& deadline);
    std::unique_ptr<SshTestResult> GetResults();
    void SetTraceMaskFor(bool debug, bool unsecured);
    void ExpectHostKeys(const QelLibrary::Crypto::ExpectedHostKeys& expected)
    {
        m_expectedHostKeys = expected;
    }

private:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    void ResolveConnectAndHandshake(const std::string& hostName, uint16_t port,
                                    QelLibrary::Networking::AddressFamilyEnum family,
                                    const Deadline& deadline);
    QelLibrary::Networking::AddressInfoList ResolveWithin(const std::string& hostName, uint16_t port,
                                                          QelLibrary::Networking::AddressFamilyEnum family,
                                                          const Deadline& deadline);
    QelLibrary::Networking::SocketHandle CreateTcpConnection(const addrinfo* node, const Deadline& deadline);
    void WaitForTcpConnection(const QelLibrary::Networking::SocketHandle& socket, const Deadline& deadline);
    Libssh2::Libssh2SessionPtr SshHandshake(const QelLibrary::Networking::SocketHandle& socket,
                                            const Deadline& deadline);
    Libssh2::SessionStepRunner StepRunner(const Deadline& deadline) const;
    void RecordHostKey(LIBSSH2_SESSION* session);
    void CheckHostKey();

    Libssh2::Libssh2ChannelPtr CreateChannelAndWriteCommands(const std::string& commands,
                                                             const Deadline& deadline);
    Libssh2::Libssh2ChannelPtr OpenChannel(const Libssh2::SessionStepRunner& runner);
    void WriteCommands(LIBSSH2_CHANNEL* channel, const std::string& commands,
                       const Libssh2::SessionStepRunner& runner);
    void ReadServerResponse(Libssh2::Libssh2ChannelPtr channel, const Deadline& deadline, uint64_t maxBytes);
    bool ReadStandardOutput(LIBSSH2_CHANNEL* channel, const Deadline& deadline, uint64_t maxBytes);
    bool DrainStandardError(LIBSSH2_CHANNEL* channel, const Deadline& deadline);
    void WaitForServerData(const Deadline& deadline);
    void WaitForChannelClose(LIBSSH2_CHANNEL* channel, const Deadline& deadline);
    void RecordExecutionResults(LIBSSH2_CHANNEL* channel);
    void RecordCommandExecutionDuration();

    // Records `error` under `errorKey` and throws: the same exception when `wrapPrefix` is empty (only from
    // within its catch block), otherwise an XSshClientError whose message is the prefix and the details.
    [[noreturn]] void RecordErrorAndThrow(const std::string& errorKey, const std::exception& error,
                                          std::string_view wrapPrefix);
    void RecordError(const std::string& errorKey, const std::string& details);
    void Log(QelLibrary::QelLogger::LogLevelEnum level, std::string_view message) const;

    static void OnBannerReceived(LIBSSH2_SESSION* session, int status, void* context);
    static void OnKeyExchanged(LIBSSH2_SESSION* session, int status, void* context);
    static void OnTrace(LIBSSH2_SESSION* session, void* context, const char* text, size_t length);

    // libssh2 must stay initialised until the session below is freed, so it is declared first.
    Libssh2::Libssh2Library m_libssh2;
    std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategy> m_dnsResolutionStrategy;
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> m_linuxNetworkingWrapper;
    std::unique_ptr<SshTestResult> m_result;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
    // The session says goodbye over the socket, so it is declared after it and goes first.
    std::optional<QelLibrary::Networking::SocketHandle> m_socket;
    Libssh2::Libssh2SessionPtr m_session;
    int m_traceMask = 0;
    QelLibrary::Crypto::ExpectedHostKeys m_expectedHostKeys;
    std::vector<char> m_readBuffer;

    TimePoint m_nameResolutionStart;
    TimePoint m_connectionStart;
    TimePoint m_connectionEnd;
    TimePoint m_bannerEnd;
    TimePoint m_keyExchangeEnd;
    TimePoint m_serviceRequestEnd;
    TimePoint m_authenticationEnd;
    TimePoint m_commandExecutionEnd;
    bool m_bannerReceived = false;
    bool m_keyExchangeSucceeded = false;

    std::string m_commandOutput;
    uint64_t m_commandOutputBytes = 0;
    uint64_t m_commandErrorBytes = 0;
    int m_exitStatus = 0;
};
}  // namespace Ssh
