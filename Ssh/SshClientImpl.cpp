#include "Ssh/SshClientImpl.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "QelLibrary/Networking/WaitForSocket.h"
#include "QelLibrary/Networking/XConnectError.h"
#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/Networking/XSocketError.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/Milliseconds.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XTestTimeout.h"
#include "QelLibrary/QelLogger/StringFormat.h"
#include "Ssh/Libssh2/HandshakeNotifications.h"
#include "Ssh/Libssh2/HostKeyReader.h"
#include "Ssh/SshTestErrorKeys.h"
#include "Ssh/XLibssh2Error.h"

namespace Ssh
{
using Libssh2::Libssh2ChannelPtr;
using Libssh2::Libssh2Deleter;
using Libssh2::Libssh2SessionPtr;
using Libssh2::SessionStepRunner;
using QelLibrary::XTestTimeout;
using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::Networking::SocketHandle;
using QelLibrary::Networking::SocketWaitResult;
using QelLibrary::Networking::XConnectError;
using QelLibrary::Networking::XNameResolutionError;
using QelLibrary::Networking::XSocketError;
using QelLibrary::QelDomain::Milliseconds;
using QelLibrary::QelLogger::LogLevelEnum;
using QelLibrary::QelLogger::StringFormat;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;

namespace
{
// libssh2's trace classes for key exchange, authentication, errors and public keys.
constexpr int kTraceMask =
    LIBSSH2_TRACE_KEX | LIBSSH2_TRACE_AUTH | LIBSSH2_TRACE_ERROR | LIBSSH2_TRACE_PUBLICKEY;
constexpr unsigned int kChannelWindowSize = 2097152;
constexpr unsigned int kChannelPacketSize = 32768;
constexpr size_t kReadChunkSize = 4096;
constexpr uint64_t kLargestOutputReservation = 64 * 1024 * 1024;
constexpr char kChannelType[] = "session";
constexpr char kShellRequest[] = "shell";
constexpr std::string_view kConnectTimeoutPrefix = "SshClient connect timeout - ";
constexpr std::string_view kCommandTimeoutPrefix = "SshClient command execution timeout - ";
constexpr std::string_view kRethrowUnchanged;

template <typename TimePoint>
Milliseconds DurationMs(TimePoint from, TimePoint to)
{
    return Milliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

void DisableNagle(const SocketHandle& socket)
{
    // Small handshake messages must leave at once; otherwise Nagle's algorithm and delayed
    // acknowledgements add round trips that would be reported as the server's slowness.
    const int enable = 1;
    if (::setsockopt(socket.GetSocketDescriptor(), IPPROTO_TCP, TCP_NODELAY, &enable, sizeof(enable)) != 0)
    {
        throw XSocketError(socket, "Failed to disable Nagle's algorithm.");
    }
}
}  // namespace

SshClient::SshClientImpl::SshClientImpl(
    std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategy> dnsResolutionStrategy,
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> linuxNetworkingWrapper,
    const std::shared_ptr<ISshTestResultFactory>& testResultFactory,
    std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
    : m_dnsResolutionStrategy(std::move(dnsResolutionStrategy)),
      m_linuxNetworkingWrapper(std::move(linuxNetworkingWrapper)),
      m_logger(std::move(logger))
{
    QelLibrary::EnsureNotNull(m_dnsResolutionStrategy, "dnsResolutionStrategy cannot be null.");
    QelLibrary::EnsureNotNull(m_linuxNetworkingWrapper, "linuxNetworkingWrapper cannot be null.");
    QelLibrary::EnsureNotNull(m_logger, "Logger cannot be null.");
    QelLibrary::EnsureNotNull(testResultFactory, "testResultFactory cannot be null.");
    testResultFactory->Create(m_result);
}

void SshClient::SshClientImpl::Connect(const std::string& hostName, uint16_t port, AddressFamilyEnum family,
                                       const Deadline& deadline)
{
    m_result->SetHostName(hostName);
    m_result->SetPortNumber(port);
    m_nameResolutionStart = Clock::now();
    try
    {
        ResolveConnectAndHandshake(hostName, port, family, deadline);
        if (deadline.IsExpired())
        {
            // Authentication always follows; without time left it would be skipped silently.
            throw XTestTimeout(
                "The SSH connection used up the time budget; authentication was not attempted.");
        }
    }
    catch (const XNameResolutionError& error)
    {
        m_result->SetDnsDuration(DurationMs(m_nameResolutionStart, Clock::now()));
        RecordErrorAndThrow(CommonTestErrors::DnsResolutionError, error, "SshClient DNS error - ");
    }
    catch (const XConnectError& error)
    {
        m_result->SetConnectDuration(DurationMs(m_connectionStart, Clock::now()));
        RecordErrorAndThrow(CommonTestErrors::UnknownConnectFailureError, error,
                            "SshClient TCP connection error - ");
    }
    catch (const XLibssh2Error& error)
    {
        RecordErrorAndThrow(SshTestErrorKeys::HandshakeFailureError, error, kRethrowUnchanged);
    }
    catch (const XTestTimeout& error)
    {
        RecordErrorAndThrow(CommonTestErrors::TooMuchTimeError, error, kConnectTimeoutPrefix);
    }
}

void SshClient::SshClientImpl::ResolveConnectAndHandshake(const std::string& hostName, uint16_t port,
                                                          AddressFamilyEnum family, const Deadline& deadline)
{
    m_session.reset();
    m_socket.reset();
    const QelLibrary::Networking::AddressInfoList addresses = ResolveWithin(hostName, port, family, deadline);
    m_result->SetHostAddress(m_linuxNetworkingWrapper->AddressAsString(addresses.GetCurrentNode()));
    m_connectionStart = Clock::now();
    m_result->SetDnsDuration(DurationMs(m_nameResolutionStart, m_connectionStart));
    if (deadline.IsExpired())
    {
        throw XTestTimeout("Name resolution used up the time budget; the TCP connection was not attempted.");
    }

    m_socket = CreateTcpConnection(addresses.GetCurrentNode(), deadline);
    m_connectionEnd = Clock::now();
    m_result->SetConnectDuration(DurationMs(m_connectionStart, m_connectionEnd));
    if (deadline.IsExpired())
    {
        throw XTestTimeout(
            "The TCP connection used up the time budget; the SSH handshake was not attempted.");
    }

    m_session = SshHandshake(*m_socket, deadline);
    CheckHostKey();
}

QelLibrary::Networking::AddressInfoList SshClient::SshClientImpl::ResolveWithin(const std::string& hostName,
                                                                                uint16_t port,
                                                                                AddressFamilyEnum family,
                                                                                const Deadline& deadline)
{
    try
    {
        return m_dnsResolutionStrategy->Resolve(hostName, std::to_string(port), family, deadline);
    }
    catch (const XTestTimeout&)
    {
        // A lookup cut by the deadline still took its time.
        m_result->SetDnsDuration(DurationMs(m_nameResolutionStart, Clock::now()));
        throw;
    }
}

SocketHandle SshClient::SshClientImpl::CreateTcpConnection(const addrinfo* node, const Deadline& deadline)
{
    try
    {
        SocketHandle socket(node);
        DisableNagle(socket);
        socket.MakeNonBlocking();
        if (::connect(socket.GetSocketDescriptor(), node->ai_addr, node->ai_addrlen) != 0)
        {
            if (errno != EINPROGRESS)
            {
                throw XConnectError(m_result->GetHostAddress(), "Connection failed: " + ErrnoText(errno));
            }
            WaitForTcpConnection(socket, deadline);
        }
        Log(LogLevelEnum::Info, "Connection established successfully.");
        // Every later step waits on the socket itself, with poll: it stays non-blocking.
        return socket;
    }
    catch (const XSocketError& error)
    {
        throw XConnectError(m_result->GetHostAddress(),
                            std::string("Connection could not be created: ") + error.what());
    }
    catch (const XTestTimeout&)
    {
        m_result->SetConnectDuration(DurationMs(m_connectionStart, Clock::now()));
        throw;
    }
}

void SshClient::SshClientImpl::WaitForTcpConnection(const SocketHandle& socket, const Deadline& deadline)
{
    const int64_t timeoutMs = deadline.RemainingMs();
    switch (QelLibrary::Networking::WaitForSocket(socket.GetSocketDescriptor(), POLLOUT, deadline))
    {
        case SocketWaitResult::Ready:
            break;
        case SocketWaitResult::Expired:
            throw XTestTimeout("Connection could not be created within " + std::to_string(timeoutMs) +
                               " ms.");
        case SocketWaitResult::Failed:
            throw XConnectError(m_result->GetHostAddress(),
                                "Poll error while establishing TCP connection: " + ErrnoText(errno));
    }
    int pendingError = 0;
    socklen_t length = sizeof(pendingError);
    if (::getsockopt(socket.GetSocketDescriptor(), SOL_SOCKET, SO_ERROR, &pendingError, &length) != 0)
    {
        throw XConnectError(m_result->GetHostAddress(),
                            "Failed to retrieve socket error: " + ErrnoText(errno));
    }
    if (pendingError != 0)
    {
        throw XConnectError(m_result->GetHostAddress(), "Connection failed: " + ErrnoText(pendingError));
    }
}

Libssh2SessionPtr SshClient::SshClientImpl::SshHandshake(const SocketHandle& socket, const Deadline& deadline)
{
    Libssh2SessionPtr session(libssh2_session_init_ex(nullptr, nullptr, nullptr, nullptr),
                              Libssh2Deleter{nullptr, socket.GetSocketDescriptor()});
    if (!session)
    {
        throw XLibssh2Error("Unable to create SSH session.", LIBSSH2_ERROR_ALLOC);
    }
    libssh2_trace_sethandler(session.get(), this, &OnTrace);
    libssh2_trace(session.get(), m_traceMask);

    int result = 0;
    {
        const Libssh2::ScopedHandshakeHandlers handlers(&OnBannerReceived, &OnKeyExchanged, this);
        result = Libssh2::libssh2_session_handshake_notifying(session.get(), socket.GetSocketDescriptor(),
                                                              deadline);
    }
    // Authentication is timed from here even when the key exchange went unnoticed.
    m_serviceRequestEnd = Clock::now();
    if (m_keyExchangeSucceeded)
    {
        RecordHostKey(session.get());
        m_result->SetServiceRequestExchangeDuration(DurationMs(m_keyExchangeEnd, m_serviceRequestEnd));
    }
    if (result == LIBSSH2_ERROR_TIMEOUT)
    {
        throw XTestTimeout("SSH handshake timed out.");
    }
    if (result < 0)
    {
        throw XLibssh2Error("Ssh handshake failure.", result);
    }
    if (m_keyExchangeSucceeded)
    {
        Log(LogLevelEnum::Info, "Service request exchange completed successfully.");
    }
    Log(LogLevelEnum::Info, "SSH handshake completed successfully.");
    return session;
}

// Reported whenever the key exchange finished, also when a later step fails.
void SshClient::SshClientImpl::RecordHostKey(LIBSSH2_SESSION* session)
{
    if (const auto key = Libssh2::ReadHostKey(session))
    {
        m_result->SetHostFingerprint(key->fingerprint.ToHex());
        m_result->SetHostKeyType(key->type);
    }
}

// Nothing of the user (not even the name) has left yet: libssh2 sends it with the first authentication
// request.
void SshClient::SshClientImpl::CheckHostKey()
{
    if (!m_expectedHostKeys.IsConfigured())
    {
        return;
    }
    const auto key = Libssh2::ReadHostKey(m_session.get());
    if (key && m_expectedHostKeys.Accepts(key->fingerprint))
    {
        Log(LogLevelEnum::Info, "The server's host key is one of the expected ones.");
        return;
    }
    const std::string details = key ? QelLibrary::Crypto::ExpectedHostKeys::MismatchDetails(*key)
                                    : "The server's host key could not be read.";
    RecordError(SshTestErrorKeys::HostKeyMismatchError, details);
    throw XSshClientError("SshClient host key check - " + details);
}

SessionStepRunner SshClient::SshClientImpl::StepRunner(const Deadline& deadline) const
{
    return SessionStepRunner(m_session.get(), m_socket->GetSocketDescriptor(), deadline);
}

void SshClient::SshClientImpl::OnBannerReceived(LIBSSH2_SESSION*, int status, void* context)
{
    if (context == nullptr || status == LIBSSH2_ERROR_EAGAIN)
    {
        return;
    }
    auto& self = *static_cast<SshClientImpl*>(context);
    // Called from inside libssh2: nothing may be thrown through it.
    try
    {
        self.m_bannerEnd = Clock::now();
        self.m_result->SetBannerExchangeDuration(DurationMs(self.m_connectionEnd, self.m_bannerEnd));
        if (status >= 0)
        {
            self.m_bannerReceived = true;
            self.Log(LogLevelEnum::Info, "Server banner exchange completed successfully.");
        }
    }
    catch (...)
    {
    }
}

void SshClient::SshClientImpl::OnKeyExchanged(LIBSSH2_SESSION*, int status, void* context)
{
    if (context == nullptr || status == LIBSSH2_ERROR_EAGAIN)
    {
        return;
    }
    auto& self = *static_cast<SshClientImpl*>(context);
    if (!self.m_bannerReceived)
    {
        return;
    }
    try
    {
        self.m_keyExchangeEnd = Clock::now();
        self.m_result->SetKeyExchangeDuration(DurationMs(self.m_bannerEnd, self.m_keyExchangeEnd));
        if (status >= 0)
        {
            self.m_keyExchangeSucceeded = true;
            self.Log(LogLevelEnum::Info, "Key exchange completed successfully.");
        }
    }
    catch (...)
    {
    }
}

void SshClient::SshClientImpl::OnTrace(LIBSSH2_SESSION*, void* context, const char* text, size_t length)
{
    if (context == nullptr || text == nullptr)
    {
        return;
    }
    try
    {
        static_cast<SshClientImpl*>(context)->m_logger->WriteSanitizedLog(
            LogLevelEnum::Debug, StringFormat("Trace data: {}", std::string(text, length)));
    }
    catch (...)
    {
    }
}

void SshClient::SshClientImpl::AuthenticateUser(const std::string& username, const std::string& password,
                                                const Deadline& deadline)
{
    if (!m_session)
    {
        throw XLibssh2Error("User cannot be authenticated before creating a session.", LIBSSH2_ERROR_BAD_USE);
    }
    const int result = StepRunner(deadline).Run(
        [&]
        {
            return libssh2_userauth_password_ex(m_session.get(), username.c_str(),
                                                std::strlen(username.c_str()), password.c_str(),
                                                std::strlen(password.c_str()), nullptr);
        });
    m_authenticationEnd = Clock::now();
    m_result->SetAuthenticationDuration(DurationMs(m_serviceRequestEnd, m_authenticationEnd));
    if (result < 0)
    {
        const std::string& errorKey =
            result == LIBSSH2_ERROR_PASSWORD_EXPIRED ? SshTestErrorKeys::PasswordExpiredError
            : result == LIBSSH2_ERROR_TIMEOUT        ? CommonTestErrors::TooMuchTimeError
                                                     : SshTestErrorKeys::AuthenticationFailedError;
        RecordError(errorKey, "User authentication failed with status: " + std::to_string(result));
        throw XLibssh2Error("User authentication failed.", result);
    }
    Log(LogLevelEnum::Info, "User has been authenticated successfully.");
}

void SshClient::SshClientImpl::ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes,
                                               const Deadline& deadline)
{
    if (!m_session)
    {
        throw XLibssh2Error("Cannot execute commands before establishing a session.", LIBSSH2_ERROR_ALLOC);
    }
    if (commands.empty())
    {
        return;
    }
    if (deadline.IsExpired())
    {
        // The session hands over a passed deadline rather than skipping the phase, so that it is recorded.
        RecordErrorAndThrow(
            CommonTestErrors::TooMuchTimeError,
            XTestTimeout("Authentication used up the time budget; the commands were not run."),
            kCommandTimeoutPrefix);
    }
    try
    {
        Libssh2ChannelPtr channel = CreateChannelAndWriteCommands(commands, deadline);
        ReadServerResponse(std::move(channel), deadline, maxDownloadBytes);
    }
    catch (const XLibssh2Error& error)
    {
        RecordCommandExecutionDuration();
        RecordErrorAndThrow(SshTestErrorKeys::CommandExecutionFailedError, error, kRethrowUnchanged);
    }
    catch (const XTestTimeout& error)
    {
        RecordCommandExecutionDuration();
        RecordErrorAndThrow(SshTestErrorKeys::CommandExecutionTimeoutError, error, kCommandTimeoutPrefix);
    }
}

Libssh2ChannelPtr SshClient::SshClientImpl::CreateChannelAndWriteCommands(const std::string& commands,
                                                                          const Deadline& deadline)
{
    const SessionStepRunner runner = StepRunner(deadline);
    Libssh2ChannelPtr channel = OpenChannel(runner);
    const int started = runner.Run(
        [&]
        {
            return libssh2_channel_process_startup(channel.get(), kShellRequest, sizeof(kShellRequest) - 1,
                                                   nullptr, 0);
        });
    if (started == LIBSSH2_ERROR_TIMEOUT)
    {
        throw XTestTimeout("Starting the remote shell timed out.");
    }
    if (started < 0)
    {
        throw XLibssh2Error("Commands could not be executed.", started);
    }
    WriteCommands(channel.get(), commands, runner);
    Log(LogLevelEnum::Info, "Commands written to shell for execution.");
    const int eofSent = runner.Run([&] { return libssh2_channel_send_eof(channel.get()); });
    if (eofSent == LIBSSH2_ERROR_TIMEOUT)
    {
        throw XTestTimeout("Sending the end of input to the remote shell timed out.");
    }
    if (eofSent < 0)
    {
        throw XLibssh2Error("Could not send EOF on the channel.", eofSent);
    }
    return channel;
}

Libssh2ChannelPtr SshClient::SshClientImpl::OpenChannel(const SessionStepRunner& runner)
{
    LIBSSH2_CHANNEL* opened = nullptr;
    // A channel that cannot be opened yet comes back empty, with "would block" as the session's last error.
    const int result = runner.Run(
        [&]
        {
            opened = libssh2_channel_open_ex(m_session.get(), kChannelType, sizeof(kChannelType) - 1,
                                             kChannelWindowSize, kChannelPacketSize, nullptr, 0);
            return opened != nullptr ? 0 : libssh2_session_last_errno(m_session.get());
        });
    Libssh2ChannelPtr channel(opened, Libssh2Deleter{m_session.get()});
    if (result == LIBSSH2_ERROR_TIMEOUT)
    {
        throw XTestTimeout("Opening the channel for the commands timed out.");
    }
    if (!channel)
    {
        throw XLibssh2Error("could not create channel for command execution.", LIBSSH2_ERROR_ALLOC);
    }
    return channel;
}

void SshClient::SshClientImpl::WriteCommands(LIBSSH2_CHANNEL* channel, const std::string& commands,
                                             const SessionStepRunner& runner)
{
    // One write sends at most one packet's worth; the rest follows until all is sent or the time is up.
    size_t written = 0;
    while (written < commands.size())
    {
        const ssize_t result = runner.Run(
            [&] {
                return libssh2_channel_write_ex(channel, 0, commands.data() + written,
                                                commands.size() - written);
            });
        if (result == LIBSSH2_ERROR_TIMEOUT)
        {
            throw XTestTimeout("Writing commands to the remote shell timed out.");
        }
        if (result < 0)
        {
            throw XLibssh2Error("Commands could not be executed.", static_cast<int>(result));
        }
        written += static_cast<size_t>(result);
    }
}

void SshClient::SshClientImpl::ReadServerResponse(Libssh2ChannelPtr channel, const Deadline& deadline,
                                                  uint64_t maxBytes)
{
    if (!channel)
    {
        throw XLibssh2Error("Channel is null.", LIBSSH2_ERROR_ALLOC);
    }
    m_readBuffer.resize(static_cast<size_t>(std::min<uint64_t>(maxBytes, kReadChunkSize)));
    // Reserved address space costs nothing until written, and spares the copies of a growing buffer.
    m_commandOutput.reserve(static_cast<size_t>(std::min<uint64_t>(maxBytes, kLargestOutputReservation)));
    Log(LogLevelEnum::Info, "Start Reading Data.");

    // libssh2 may already hold data it read while the commands were written, so each round reads first and
    // waits on the socket only when nothing was there.
    while (m_commandOutputBytes < maxBytes && !libssh2_channel_eof(channel.get()) && !deadline.IsExpired())
    {
        const bool gotOutput = ReadStandardOutput(channel.get(), deadline, maxBytes);
        const bool gotErrorOutput = DrainStandardError(channel.get(), deadline);
        if (!gotOutput && !gotErrorOutput && m_commandOutputBytes < maxBytes &&
            !libssh2_channel_eof(channel.get()))
        {
            WaitForServerData(deadline);
        }
    }
    if (libssh2_channel_eof(channel.get()) && !deadline.IsExpired())
    {
        WaitForChannelClose(channel.get(), deadline);
    }
    RecordExecutionResults(channel.get());
    if (deadline.IsExpired())
    {
        throw XTestTimeout("Reading data from the remote shell timed out.");
    }
}

bool SshClient::SshClientImpl::ReadStandardOutput(LIBSSH2_CHANNEL* channel, const Deadline& deadline,
                                                  uint64_t maxBytes)
{
    bool gotOutput = false;
    while (m_commandOutputBytes < maxBytes)
    {
        // Never more than the maximum: what lies beyond it is left unread.
        const size_t wanted =
            static_cast<size_t>(std::min<uint64_t>(m_readBuffer.size(), maxBytes - m_commandOutputBytes));
        const ssize_t received = libssh2_channel_read_ex(channel, 0, m_readBuffer.data(), wanted);
        if (received == LIBSSH2_ERROR_EAGAIN || received == 0)
        {
            break;
        }
        if (received < 0)
        {
            throw XLibssh2Error("Error while reading data returned by SSH server on stdout.",
                                static_cast<int>(received));
        }
        m_commandOutput.append(m_readBuffer.data(), static_cast<size_t>(received));
        m_commandOutputBytes += static_cast<uint64_t>(received);
        gotOutput = true;
        if (deadline.IsExpired())
        {
            throw XTestTimeout("Reading stdout stopped due to timeout.");
        }
    }
    return gotOutput;
}

bool SshClient::SshClientImpl::DrainStandardError(LIBSSH2_CHANNEL* channel, const Deadline& deadline)
{
    // Standard error is only counted; it is drained whole so that it never holds up the end of the channel.
    std::array<char, kReadChunkSize> discarded{};
    uint64_t drained = 0;
    while (true)
    {
        if (deadline.IsExpired())
        {
            m_commandErrorBytes += drained;
            throw XTestTimeout("Reading stderr stopped due to timeout.");
        }
        const ssize_t received =
            libssh2_channel_read_ex(channel, SSH_EXTENDED_DATA_STDERR, discarded.data(), discarded.size());
        if (received == LIBSSH2_ERROR_EAGAIN || received == 0)
        {
            break;
        }
        if (received < 0)
        {
            m_commandErrorBytes += drained;
            throw XLibssh2Error("Error while reading data returned by SSH server on stderr.",
                                static_cast<int>(received));
        }
        drained += static_cast<uint64_t>(received);
    }
    m_commandErrorBytes += drained;
    return drained > 0;
}

void SshClient::SshClientImpl::WaitForServerData(const Deadline& deadline)
{
    switch (StepRunner(deadline).WaitForSocket())
    {
        case SocketWaitResult::Ready:
            break;
        case SocketWaitResult::Expired:
            throw XTestTimeout("Reading data from the remote shell timed out.");
        case SocketWaitResult::Failed:
            throw XLibssh2Error("Error while reading data returned by SSH server on stdout (poll).",
                                LIBSSH2_ERROR_SOCKET_SEND);
    }
    int pendingError = 0;
    socklen_t length = sizeof(pendingError);
    if (::getsockopt(m_socket->GetSocketDescriptor(), SOL_SOCKET, SO_ERROR, &pendingError, &length) != 0)
    {
        throw XLibssh2Error("Error while reading data returned by SSH server on stdout (poll).",
                            LIBSSH2_ERROR_SOCKET_SEND);
    }
    if (pendingError != 0)
    {
        throw XLibssh2Error("Error while reading data returned by SSH server on stdout (poll).",
                            LIBSSH2_ERROR_SOCKET_DISCONNECT);
    }
}

void SshClient::SshClientImpl::WaitForChannelClose(LIBSSH2_CHANNEL* channel, const Deadline& deadline)
{
    // The exit status may travel after the end of the output; it has surely arrived once the server closed
    // the channel, which it does right after the shell has ended.
    while (libssh2_channel_close(channel) == LIBSSH2_ERROR_EAGAIN)
    {
        WaitForServerData(deadline);
    }
}

void SshClient::SshClientImpl::RecordExecutionResults(LIBSSH2_CHANNEL* channel)
{
    RecordCommandExecutionDuration();
    m_exitStatus = libssh2_channel_get_exit_status(channel);
    m_result->SetCommandExecutionReturnCode(std::to_string(m_exitStatus));
    Log(LogLevelEnum::Info,
        StringFormat("End Reading Data.Total stdout bytes received: {}.Total stderr bytes read: {}.",
                     m_commandOutputBytes, m_commandErrorBytes));
    m_result->SetCommandResultSize(m_commandOutput.size());
    // The result holds the output from now on; a second copy would only weigh on the memory of the run.
    m_result->SetCommandExecutionResult(std::exchange(m_commandOutput, {}));
}

void SshClient::SshClientImpl::RecordCommandExecutionDuration()
{
    m_commandExecutionEnd = Clock::now();
    m_result->SetCommandExecutionDuration(DurationMs(m_authenticationEnd, m_commandExecutionEnd));
}

void SshClient::SshClientImpl::RecordErrorAndThrow(const std::string& errorKey, const std::exception& error,
                                                   std::string_view wrapPrefix)
{
    RecordError(errorKey, error.what());
    if (wrapPrefix.empty())
    {
        throw;
    }
    throw XSshClientError(std::string(wrapPrefix) + error.what());
}

void SshClient::SshClientImpl::RecordError(const std::string& errorKey, const std::string& details)
{
    m_result->SetError(errorKey);
    m_result->SetErrorDetails(details);
}

void SshClient::SshClientImpl::Log(LogLevelEnum level, std::string_view message) const
{
    m_logger->WriteLog(level, message);
}

std::unique_ptr<SshTestResult> SshClient::SshClientImpl::GetResults()
{
    return std::move(m_result);
}

void SshClient::SshClientImpl::SetTraceMaskFor(bool debug, bool unsecured)
{
    if (debug || unsecured)
    {
        m_traceMask |= kTraceMask;
    }
}
}  // namespace Ssh
