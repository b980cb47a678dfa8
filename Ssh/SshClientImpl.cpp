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

#include "QelLibrary/Networking/XConnectError.h"
#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/Networking/XSocketError.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/Milliseconds.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XTestTimeout.h"
#include "QelLibrary/QelLogger/StringFormat.h"
#include "Ssh/HandshakeNotifications.h"
#include "Ssh/SshTestErrorKeys.h"
#include "Ssh/XLibssh2Error.h"

namespace Ssh
{
using QelLibrary::XBrokenInvariantsError;
using QelLibrary::XTestTimeout;
using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::Networking::SocketHandle;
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

template <typename TimePoint>
int64_t ElapsedMs(TimePoint from, TimePoint to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

void CheckBudget(int64_t budgetMs, const std::string& message)
{
    if (budgetMs < 1 || budgetMs > Milliseconds::kMaxValue)
    {
        throw XBrokenInvariantsError(message + std::to_string(budgetMs));
    }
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

SshClient::SshClientImpl::~SshClientImpl()
{
    // The handlers stay registered on this thread; with a null context they ignore later handshakes.
    register_banner_received_handler(&OnBannerReceived, nullptr);
    register_key_exchanged_handler(&OnKeyExchanged, nullptr);
}

int64_t SshClient::SshClientImpl::Connect(const std::string& hostName, uint16_t port,
                                          AddressFamilyEnum family, int64_t budgetMs)
{
    CheckBudget(budgetMs, "Invalid timeout provided to Connect: ");
    m_result->SetHostName(hostName);
    m_result->SetPortNumber(port);
    m_nameResolutionStart = Clock::now();
    try
    {
        ResolveConnectAndHandshake(hostName, port, family, budgetMs);
    }
    catch (const XNameResolutionError& error)
    {
        m_result->SetDnsDuration(Milliseconds(ElapsedMs(m_nameResolutionStart, Clock::now())));
        RecordError(CommonTestErrors::DnsResolutionError, error.what());
        throw XSshClientError(std::string("SshClient DNS error - ") + error.what());
    }
    catch (const XConnectError& error)
    {
        m_result->SetConnectDuration(Milliseconds(ElapsedMs(m_connectionStart, Clock::now())));
        RecordError(CommonTestErrors::UnknownConnectFailureError, error.what());
        throw XSshClientError(std::string("SshClient TCP connection error - ") + error.what());
    }
    catch (const XLibssh2Error& error)
    {
        RecordError(SshTestErrorKeys::HandshakeFailureError, error.what());
        throw;
    }
    catch (const XTestTimeout& error)
    {
        RecordTimeout(error.what());
        throw XSshClientError(std::string("SshClient connect timeout - ") + error.what());
    }
    const int64_t leftMs = budgetMs - ElapsedMs(m_nameResolutionStart, Clock::now());
    if (leftMs <= 0)
    {
        // Authentication always follows; without time left it would be skipped silently.
        const XTestTimeout timeout(
            "The SSH connection used up the time budget; authentication was not attempted.");
        RecordTimeout(timeout.what());
        throw XSshClientError(std::string("SshClient connect timeout - ") + timeout.what());
    }
    return leftMs;
}

void SshClient::SshClientImpl::ResolveConnectAndHandshake(const std::string& hostName, uint16_t port,
                                                          AddressFamilyEnum family, int64_t budgetMs)
{
    m_session.reset();
    m_socket.reset();
    const QelLibrary::Networking::AddressInfoList addresses = ResolveWithin(hostName, port, family, budgetMs);
    m_result->SetHostAddress(m_linuxNetworkingWrapper->AddressAsString(addresses.GetCurrentNode()));
    m_connectionStart = Clock::now();
    const int64_t nameResolutionMs = ElapsedMs(m_nameResolutionStart, m_connectionStart);
    m_result->SetDnsDuration(Milliseconds(nameResolutionMs));
    const int64_t connectBudgetMs = budgetMs - nameResolutionMs;
    if (connectBudgetMs <= 0)
    {
        throw XTestTimeout("Name resolution used up the time budget; the TCP connection was not attempted.");
    }

    m_socket = CreateTcpConnection(addresses.GetCurrentNode(), connectBudgetMs);
    m_connectionEnd = Clock::now();
    const int64_t connectionMs = ElapsedMs(m_connectionStart, m_connectionEnd);
    m_result->SetConnectDuration(Milliseconds(connectionMs));
    const int64_t handshakeBudgetMs = connectBudgetMs - connectionMs;
    if (handshakeBudgetMs <= 0)
    {
        throw XTestTimeout(
            "The TCP connection used up the time budget; the SSH handshake was not attempted.");
    }

    m_session = SshHandshake(*m_socket, handshakeBudgetMs);
}

QelLibrary::Networking::AddressInfoList SshClient::SshClientImpl::ResolveWithin(const std::string& hostName,
                                                                                uint16_t port,
                                                                                AddressFamilyEnum family,
                                                                                int64_t budgetMs)
{
    try
    {
        return m_dnsResolutionStrategy->Resolve(
            hostName, std::to_string(port), family,
            QelLibrary::QelDomain::Deadline::After(std::chrono::milliseconds(budgetMs)));
    }
    catch (const XTestTimeout&)
    {
        // A lookup cut by the budget still took its time.
        m_result->SetDnsDuration(Milliseconds(ElapsedMs(m_nameResolutionStart, Clock::now())));
        throw;
    }
}

SocketHandle SshClient::SshClientImpl::CreateTcpConnection(const addrinfo* node, int64_t timeoutMs)
{
    CheckBudget(timeoutMs, "Invalid timeout value provided to CreateTcpConnection: ");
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
            WaitForTcpConnection(socket, timeoutMs);
        }
        socket.MakeBlocking();
        Log(LogLevelEnum::Info, "Connection established successfully.");
        return socket;
    }
    catch (const XSocketError& error)
    {
        throw XConnectError(m_result->GetHostAddress(),
                            std::string("Connection could not be created: ") + error.what());
    }
    catch (const XTestTimeout&)
    {
        m_result->SetConnectDuration(Milliseconds(ElapsedMs(m_connectionStart, Clock::now())));
        throw;
    }
}

void SshClient::SshClientImpl::WaitForTcpConnection(const SocketHandle& socket, int64_t timeoutMs)
{
    pollfd descriptor{socket.GetSocketDescriptor(), POLLOUT, 0};
    const int ready = ::poll(&descriptor, 1, static_cast<int>(timeoutMs));
    if (ready < 0)
    {
        throw XConnectError(m_result->GetHostAddress(),
                            "Poll error while establishing TCP connection: " + ErrnoText(errno));
    }
    if (ready == 0)
    {
        throw XTestTimeout("Connection could not be created within " + std::to_string(timeoutMs) + " ms.");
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

Libssh2SessionPtr SshClient::SshClientImpl::SshHandshake(const SocketHandle& socket, int64_t timeoutMs)
{
    Libssh2SessionPtr session(libssh2_session_init_ex(nullptr, nullptr, nullptr, nullptr));
    if (!session)
    {
        throw XLibssh2Error("Unable to create SSH session.", LIBSSH2_ERROR_ALLOC);
    }
    register_banner_received_handler(&OnBannerReceived, this);
    register_key_exchanged_handler(&OnKeyExchanged, this);
    libssh2_trace_sethandler(session.get(), this, &OnTrace);
    libssh2_trace(session.get(), m_traceMask);

    libssh2_session_set_blocking(session.get(), 1);
    libssh2_session_set_timeout(session.get(), static_cast<long>(timeoutMs));
    const int result = libssh2_session_handshake_notifying(session.get(), socket.GetSocketDescriptor());
    // Authentication is timed from here even when the key exchange went unnoticed.
    m_serviceRequestEnd = Clock::now();
    if (m_keyExchangeSucceeded)
    {
        m_result->SetServiceRequestExchangeDuration(
            Milliseconds(ElapsedMs(m_keyExchangeEnd, m_serviceRequestEnd)));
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
        self.m_result->SetBannerExchangeDuration(
            Milliseconds(ElapsedMs(self.m_connectionEnd, self.m_bannerEnd)));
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
        self.m_result->SetKeyExchangeDuration(
            Milliseconds(ElapsedMs(self.m_bannerEnd, self.m_keyExchangeEnd)));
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

int64_t SshClient::SshClientImpl::AuthenticateUser(const std::string& username, const std::string& password,
                                                   int64_t budgetMs)
{
    if (!m_session)
    {
        throw XLibssh2Error("User cannot be authenticated before creating a session.", LIBSSH2_ERROR_BAD_USE);
    }
    CheckBudget(budgetMs, "Invalid timeout value provided to AuthenticateUser: ");
    libssh2_session_set_timeout(m_session.get(), static_cast<long>(budgetMs));
    const int result =
        libssh2_userauth_password_ex(m_session.get(), username.c_str(), std::strlen(username.c_str()),
                                     password.c_str(), std::strlen(password.c_str()), nullptr);
    m_authenticationEnd = Clock::now();
    const int64_t authenticationMs = ElapsedMs(m_serviceRequestEnd, m_authenticationEnd);
    m_result->SetAuthenticationDuration(Milliseconds(authenticationMs));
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
    return budgetMs - authenticationMs;
}

int64_t SshClient::SshClientImpl::ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes,
                                                  int64_t budgetMs)
{
    if (!m_session)
    {
        throw XLibssh2Error("Cannot execute commands before establishing a session.", LIBSSH2_ERROR_ALLOC);
    }
    if (commands.empty())
    {
        return budgetMs;
    }
    if (budgetMs <= 0)
    {
        // The session hands over an exhausted budget rather than skipping the phase, so that it is recorded.
        const XTestTimeout timeout("Authentication used up the time budget; the commands were not run.");
        RecordTimeout(timeout.what());
        throw XSshClientError(std::string("SshClient command execution timeout - ") + timeout.what());
    }
    CheckBudget(budgetMs, "Invalid timeout value provided to ExecuteCommands: ");
    const TimePoint start = Clock::now();
    try
    {
        Libssh2ChannelPtr channel = CreateChannelAndWriteCommands(commands, budgetMs);
        ReadServerResponse(std::move(channel), budgetMs - ElapsedMs(start, Clock::now()), maxDownloadBytes);
    }
    catch (const XLibssh2Error& error)
    {
        RecordCommandExecutionFailure(SshTestErrorKeys::CommandExecutionFailedError, error.what());
        throw;
    }
    catch (const XTestTimeout& error)
    {
        RecordCommandExecutionFailure(SshTestErrorKeys::CommandExecutionTimeoutError, error.what());
        throw XSshClientError(std::string("SshClient command execution timeout - ") + error.what());
    }
    return budgetMs - ElapsedMs(start, Clock::now());
}

Libssh2ChannelPtr SshClient::SshClientImpl::CreateChannelAndWriteCommands(const std::string& commands,
                                                                          int64_t timeoutMs)
{
    const TimePoint deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    libssh2_session_set_timeout(m_session.get(), static_cast<long>(timeoutMs));
    Libssh2ChannelPtr channel(libssh2_channel_open_ex(m_session.get(), kChannelType, sizeof(kChannelType) - 1,
                                                      kChannelWindowSize, kChannelPacketSize, nullptr, 0),
                              Libssh2Deleter{m_session.get()});
    if (!channel)
    {
        throw XLibssh2Error("could not create channel for command execution.", LIBSSH2_ERROR_ALLOC);
    }
    // Opening the channel may have used part of the budget: the shell request gets only what is left.
    RestrictSessionTimeoutTo(deadline);
    const int started =
        libssh2_channel_process_startup(channel.get(), kShellRequest, sizeof(kShellRequest) - 1, nullptr, 0);
    if (started < 0)
    {
        throw XLibssh2Error("Commands could not be executed.", started);
    }
    WriteCommands(channel.get(), commands, deadline);
    Log(LogLevelEnum::Info, "Commands written to shell for execution.");
    RestrictSessionTimeoutTo(deadline);
    const int eofSent = libssh2_channel_send_eof(channel.get());
    if (eofSent < 0)
    {
        throw XLibssh2Error("Could not send EOF on the channel.", eofSent);
    }
    return channel;
}

void SshClient::SshClientImpl::RestrictSessionTimeoutTo(TimePoint deadline)
{
    // libssh2 reads a timeout of 0 as "wait forever", so a used-up budget still gets the shortest wait.
    const int64_t leftMs = std::max<int64_t>(1, ElapsedMs(Clock::now(), deadline));
    libssh2_session_set_timeout(m_session.get(), static_cast<long>(leftMs));
}

void SshClient::SshClientImpl::WriteCommands(LIBSSH2_CHANNEL* channel, const std::string& commands,
                                             TimePoint deadline)
{
    // One write sends at most one packet's worth; the rest follows until all is sent or the time is up.
    size_t written = 0;
    while (written < commands.size())
    {
        const int64_t leftMs = ElapsedMs(Clock::now(), deadline);
        if (leftMs <= 0)
        {
            throw XTestTimeout("Writing commands to the remote shell timed out.");
        }
        libssh2_session_set_timeout(m_session.get(), static_cast<long>(leftMs));
        const ssize_t result =
            libssh2_channel_write_ex(channel, 0, commands.data() + written, commands.size() - written);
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

void SshClient::SshClientImpl::ReadServerResponse(Libssh2ChannelPtr channel, int64_t budgetMs,
                                                  uint64_t maxBytes)
{
    if (!channel)
    {
        throw XLibssh2Error("Channel is null.", LIBSSH2_ERROR_ALLOC);
    }
    m_readBuffer.resize(static_cast<size_t>(std::min<uint64_t>(maxBytes, kReadChunkSize)));
    // Reserved address space costs nothing until written, and spares the copies of a growing buffer.
    m_commandOutput.reserve(static_cast<size_t>(std::min<uint64_t>(maxBytes, kLargestOutputReservation)));
    libssh2_session_set_blocking(m_session.get(), 0);
    const TimePoint start = Clock::now();
    Log(LogLevelEnum::Info, "Start Reading Data.");
    const auto leftOfBudget = [&] { return budgetMs - ElapsedMs(start, Clock::now()); };

    // libssh2 may already hold data it read while the commands were written, so each round reads first and
    // waits on the socket only when nothing was there.
    while (m_commandOutputBytes < maxBytes && !libssh2_channel_eof(channel.get()) && leftOfBudget() > 0)
    {
        const bool gotOutput = ReadStandardOutput(channel.get(), leftOfBudget(), maxBytes);
        const bool gotErrorOutput = DrainStandardError(channel.get(), leftOfBudget());
        if (!gotOutput && !gotErrorOutput && m_commandOutputBytes < maxBytes &&
            !libssh2_channel_eof(channel.get()))
        {
            WaitForServerData(leftOfBudget());
        }
    }
    if (libssh2_channel_eof(channel.get()) && leftOfBudget() > 0)
    {
        WaitForChannelClose(channel.get(), leftOfBudget());
    }
    FinishReading(channel.get());
    if (leftOfBudget() <= 0)
    {
        throw XTestTimeout("Reading data from the remote shell timed out.");
    }
}

bool SshClient::SshClientImpl::ReadStandardOutput(LIBSSH2_CHANNEL* channel, int64_t leftMs, uint64_t maxBytes)
{
    const TimePoint start = Clock::now();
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
        if (received == LIBSSH2_ERROR_TIMEOUT)
        {
            throw XTestTimeout("Reading data from the remote shell timed out.");
        }
        if (received < 0)
        {
            throw XLibssh2Error("Error while reading data returned by SSH server on stdout.",
                                static_cast<int>(received));
        }
        m_commandOutput.append(m_readBuffer.data(), static_cast<size_t>(received));
        m_commandOutputBytes += static_cast<uint64_t>(received);
        gotOutput = true;
        if (ElapsedMs(start, Clock::now()) >= leftMs)
        {
            throw XTestTimeout("Reading stdout stopped due to timeout.");
        }
    }
    return gotOutput;
}

bool SshClient::SshClientImpl::DrainStandardError(LIBSSH2_CHANNEL* channel, int64_t leftMs)
{
    // Standard error is only counted; it is drained whole so that it never holds up the end of the channel.
    std::array<char, kReadChunkSize> discarded{};
    const TimePoint start = Clock::now();
    uint64_t drained = 0;
    while (true)
    {
        if (leftMs - ElapsedMs(start, Clock::now()) <= 0)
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
        if (received == LIBSSH2_ERROR_TIMEOUT)
        {
            m_commandErrorBytes += drained;
            throw XTestTimeout("Reading stderr data from the remote shell timed out.");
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

void SshClient::SshClientImpl::WaitForServerData(int64_t timeoutMs)
{
    const int socket = m_socket->GetSocketDescriptor();
    const int directions = libssh2_session_block_directions(m_session.get());
    pollfd descriptor{socket, static_cast<short>(POLLIN | POLLPRI), 0};
    if ((directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) != 0)
    {
        descriptor.events |= POLLOUT;
    }
    const int ready = ::poll(&descriptor, 1, static_cast<int>(std::max<int64_t>(timeoutMs, 0)));
    if (ready < 0)
    {
        throw XLibssh2Error("Error while reading data returned by SSH server on stdout (poll).",
                            LIBSSH2_ERROR_SOCKET_SEND);
    }
    if (ready == 0)
    {
        throw XTestTimeout("Reading data from the remote shell timed out.");
    }
    int pendingError = 0;
    socklen_t length = sizeof(pendingError);
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &pendingError, &length) != 0)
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

void SshClient::SshClientImpl::WaitForChannelClose(LIBSSH2_CHANNEL* channel, int64_t leftMs)
{
    // The exit status may travel after the end of the output; it has surely arrived once the server closed
    // the channel, which it does right after the shell has ended.
    const TimePoint start = Clock::now();
    while (libssh2_channel_close(channel) == LIBSSH2_ERROR_EAGAIN)
    {
        WaitForServerData(leftMs - ElapsedMs(start, Clock::now()));
    }
}

void SshClient::SshClientImpl::FinishReading(LIBSSH2_CHANNEL* channel)
{
    m_commandExecutionEnd = Clock::now();
    m_result->SetCommandExecutionDuration(
        Milliseconds(ElapsedMs(m_authenticationEnd, m_commandExecutionEnd)));
    m_exitStatus = libssh2_channel_get_exit_status(channel);
    m_result->SetCommandExecutionReturnCode(std::to_string(m_exitStatus));
    Log(LogLevelEnum::Info,
        StringFormat("End Reading Data.Total stdout bytes received: {}.Total stderr bytes read: {}.",
                     m_commandOutputBytes, m_commandErrorBytes));
    m_result->SetCommandResultSize(m_commandOutput.size());
    // The result holds the output from now on; a second copy would only weigh on the memory of the run.
    m_result->SetCommandExecutionResult(std::exchange(m_commandOutput, {}));
}

void SshClient::SshClientImpl::RecordCommandExecutionFailure(const std::string& errorKey,
                                                             const std::string& details)
{
    m_commandExecutionEnd = Clock::now();
    m_result->SetCommandExecutionDuration(
        Milliseconds(ElapsedMs(m_authenticationEnd, m_commandExecutionEnd)));
    RecordError(errorKey, details);
}

void SshClient::SshClientImpl::RecordTimeout(const std::string& details)
{
    RecordError(CommonTestErrors::TooMuchTimeError, details);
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

void SshClient::SshClientImpl::SetLoggingHints(bool debug, bool unsecured)
{
    if (debug || unsecured)
    {
        m_traceMask |= kTraceMask;
    }
}
}  // namespace Ssh
