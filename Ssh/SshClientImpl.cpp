/*
 * Carries out one SSH test and records what it observes into an SshTestResult created at
 * construction. Connect resolves the host, opens the TCP connection, runs the handshake and checks
 * the host key. AuthenticateUser then logs in with the key and the password, and ExecuteCommands
 * runs the commands in a shell and stores their output. Both later steps need the session that
 * Connect leaves in m_session, while m_timeline gathers phase stamps across all steps until
 * GetResults turns them into durations and hands the result over. Each failure first writes an
 * error key and details into the result, then rethrows the original or throws a prefixed
 * XSshClientError.
 */
#include "Ssh/SshClientImpl.h"

#include <utility>

#include "QelLibrary/Networking/XConnectError.h"
#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XTestTimeout.h"
#include "QelLibrary/QelLogger/StringFormat.h"
#include "Ssh/Libssh2/SessionStepRunner.h"
#include "Ssh/Libssh2/ShellChannel.h"
#include "Ssh/Libssh2/UserAuthentication.h"
#include "Ssh/OpenTcpConnection.h"
#include "Ssh/SshHandshake.h"
#include "Ssh/SshTestErrorKeys.h"
#include "Ssh/XLibssh2Error.h"

namespace Ssh
{
using QelLibrary::XTestTimeout;
using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::Networking::XConnectError;
using QelLibrary::Networking::XNameResolutionError;
using QelLibrary::QelLogger::LogLevelEnum;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;

namespace
{
// libssh2's trace classes for key exchange, authentication, errors and public keys.
constexpr int kTraceMask =
    LIBSSH2_TRACE_KEX | LIBSSH2_TRACE_AUTH | LIBSSH2_TRACE_ERROR | LIBSSH2_TRACE_PUBLICKEY;
// Message prefixes for RecordErrorAndThrowWrapped; for example, a resolver message M becomes
// "SshClient DNS error - M".
constexpr std::string_view kDnsErrorPrefix = "SshClient DNS error - ";
constexpr std::string_view kConnectErrorPrefix = "SshClient TCP connection error - ";
constexpr std::string_view kConnectTimeoutPrefix = "SshClient connect timeout - ";
constexpr std::string_view kCommandTimeoutPrefix = "SshClient command execution timeout - ";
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
    // The result is created once per impl, so a later Connect on the same client writes into this
    // same result.
    testResultFactory->Create(m_result);
}

void SshClient::SshClientImpl::Connect(const std::string& hostName, uint16_t port, AddressFamilyEnum family,
                                       const Deadline& deadline)
{
    // Host name and port are recorded before anything can fail, so every result names its target.
    m_result->SetHostName(hostName);
    m_result->SetPortNumber(port);
    // The timeline is cleared so stamps from an earlier Connect cannot mix into this one. The
    // start is stamped before the try, so a failed lookup still has a start time.
    m_timeline = SshPhaseTimeline{};
    m_timeline.nameResolutionStart = SshPhaseTimeline::Clock::now();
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
        // Each catch maps one failure type to a result error key. The host key check is not
        // handled here because it records HostKeyMismatchError itself before throwing.
        RecordErrorAndThrowWrapped(CommonTestErrors::DnsResolutionError, error, kDnsErrorPrefix);
    }
    catch (const XConnectError& error)
    {
        RecordErrorAndThrowWrapped(CommonTestErrors::UnknownConnectFailureError, error, kConnectErrorPrefix);
    }
    catch (const XLibssh2Error& error)
    {
        // Handshake errors keep their XLibssh2Error type, and with it the libssh2 code, instead of
        // being wrapped.
        RecordErrorAndRethrow(SshTestErrorKeys::HandshakeFailureError, error);
    }
    catch (const XTestTimeout& error)
    {
        // Covers the budget checks here and in ResolveConnectAndHandshake, as well as a connect
        // still pending at the deadline.
        RecordErrorAndThrowWrapped(CommonTestErrors::TooMuchTimeError, error, kConnectTimeoutPrefix);
    }
}

void SshClient::SshClientImpl::ResolveConnectAndHandshake(const std::string& hostName, uint16_t port,
                                                          AddressFamilyEnum family, const Deadline& deadline)
{
    // The session is reset first because its deleter sends a disconnect over the socket, which
    // must still be open. Both are cleared so that a failed reconnect leaves no stale session for
    // AuthenticateUser.
    m_session.reset();
    m_socket.reset();
    const QelLibrary::Networking::AddressInfoList addresses = Resolve(hostName, port, family, deadline);
    // The address is recorded before connecting, so the result names the address tried even when
    // the connection fails; OpenTcpConnection reads it back to name it in XConnectError.
    m_result->SetHostAddress(m_linuxNetworkingWrapper->AddressAsString(addresses.GetCurrentNode()));
    if (deadline.IsExpired())
    {
        throw XTestTimeout("Name resolution used up the time budget; the TCP connection was not attempted.");
    }
    {
        // The inner braces end this PhaseEnd as soon as the connect attempt ends, by success or by
        // throw, so the deadline check below is not counted as connection time.
        const SshPhaseTimeline::PhaseEnd connectionEnd(m_timeline.connectionEnd);
        m_socket = OpenTcpConnection(addresses.GetCurrentNode(), m_result->GetHostAddress(), deadline);
        Log(LogLevelEnum::Info, "Connection established successfully.");
    }
    if (deadline.IsExpired())
    {
        throw XTestTimeout(
            "The TCP connection used up the time budget; the SSH handshake was not attempted.");
    }
    HandshakeAndCheckHostKey(deadline);
}

// The host key is reported whenever the key exchange finished, whatever fails later.
void SshClient::SshClientImpl::HandshakeAndCheckHostKey(const Deadline& deadline)
{
    SshHandshake handshake(m_timeline, *m_logger);
    try
    {
        // m_traceMask is read here, so SetTraceMaskFor takes effect only when it is called before
        // Connect.
        m_session = handshake.Run(*m_socket, m_traceMask, deadline);
    }
    catch (...)
    {
        // The key may be absent when the exchange failed before the server sent it; RecordHostKey
        // then writes nothing, and the original exception is rethrown unchanged.
        RecordHostKey(handshake.HostKey());
        throw;
    }
    RecordHostKey(handshake.HostKey());
    // The key is recorded before it is checked, so a rejected key's fingerprint and type still
    // appear in the result.
    CheckHostKey(handshake.HostKey());
}

void SshClient::SshClientImpl::RecordHostKey(const std::optional<QelLibrary::Crypto::SshHostKey>& key)
{
    if (key)
    {
        // Stored in hex, whatever form the expected fingerprints were given in.
        m_result->SetHostFingerprint(key->fingerprint.ToHex());
        m_result->SetHostKeyType(key->type);
    }
}

// Nothing of the user (not even the name) has left yet: libssh2 sends it with the first authentication
// request.
void SshClient::SshClientImpl::CheckHostKey(const std::optional<QelLibrary::Crypto::SshHostKey>& key)
{
    // When no fingerprints are configured, every host key passes, including one that could not be
    // read.
    if (!m_expectedHostKeys.IsConfigured())
    {
        return;
    }
    if (key && m_expectedHostKeys.Accepts(key->fingerprint))
    {
        Log(LogLevelEnum::Info, "The server's host key is one of the expected ones.");
        return;
    }
    // When fingerprints are configured, a key that could not be read fails the check rather than
    // passing it.
    const std::string details = key ? QelLibrary::Crypto::ExpectedHostKeys::MismatchDetails(*key)
                                    : "The server's host key could not be read.";
    RecordError(SshTestErrorKeys::HostKeyMismatchError, details);
    // Thrown directly rather than through RecordErrorAndThrowWrapped, because the details were
    // already recorded with the mismatch key above.
    throw XSshClientError("SshClient host key check - " + details);
}

QelLibrary::Networking::AddressInfoList SshClient::SshClientImpl::Resolve(const std::string& hostName,
                                                                          uint16_t port,
                                                                          AddressFamilyEnum family,
                                                                          const Deadline& deadline)
{
    // A lookup that fails or is cut by the deadline still took its time.
    const SshPhaseTimeline::PhaseEnd nameResolutionEnd(m_timeline.nameResolutionEnd);
    // The port goes to the resolver as a decimal service string; for example, 22 becomes "22".
    return m_dnsResolutionStrategy->Resolve(hostName, std::to_string(port), family, deadline);
}

void SshClient::SshClientImpl::AuthenticateUser(const std::string& username, const std::string& password,
                                                const Deadline& deadline)
{
    if (!m_session)
    {
        // Also reached after a failed Connect, because ResolveConnectAndHandshake clears m_session
        // before trying.
        throw XLibssh2Error("User cannot be authenticated before creating a session.", LIBSSH2_ERROR_BAD_USE);
    }
    // m_socket is non-null whenever m_session is, because the session is set only after the socket
    // has opened. The runner bounds every authentication step by this call's deadline.
    // m_privateKey is passed whether or not UsePrivateKey was called.
    const Libssh2::AuthenticationOutcome outcome = Libssh2::AuthenticateWithKeyThenPassword(
        m_session.get(),
        Libssh2::SessionStepRunner(m_session.get(), m_socket->GetSocketDescriptor(), deadline), username,
        password, m_privateKey);
    // Every method tried counts: the key, then the password.
    m_timeline.authenticationEnd = SshPhaseTimeline::Clock::now();
    const int result = outcome.code;
    // A negative code is a libssh2 error; 0 means logged in.
    if (result < 0)
    {
        // An expired password and a time-out each get their own key; every other code counts as a
        // plain authentication failure.
        const std::string& errorKey =
            result == LIBSSH2_ERROR_PASSWORD_EXPIRED ? SshTestErrorKeys::PasswordExpiredError
            : result == LIBSSH2_ERROR_TIMEOUT        ? CommonTestErrors::TooMuchTimeError
                                                     : SshTestErrorKeys::AuthenticationFailedError;
        // The key's reason replaces the status text only for a plain failure; after a time-out,
        // for example, the status line is kept even if the key was rejected earlier.
        const bool keyExplains =
            !outcome.keyDetails.empty() && errorKey == SshTestErrorKeys::AuthenticationFailedError;
        // Without key details, a code of -18 is recorded as "User authentication failed with
        // status: -18".
        RecordError(errorKey, keyExplains
                                  ? outcome.keyDetails
                                  : "User authentication failed with status: " + std::to_string(result));
        // The libssh2 code travels with the exception, so callers can inspect it.
        throw XLibssh2Error("User authentication failed.", result);
    }
    // Either "publickey" or "password", whichever method succeeded.
    m_result->SetAuthenticationMethod(outcome.method);
    Log(LogLevelEnum::Info, "User has been authenticated successfully.");
}

void SshClient::SshClientImpl::ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes,
                                               const Deadline& deadline)
{
    if (!m_session)
    {
        throw XLibssh2Error("Cannot execute commands before establishing a session.", LIBSSH2_ERROR_ALLOC);
    }
    // With no commands, no channel is opened, no error is recorded and commandExecutionEnd is not
    // stamped.
    if (commands.empty())
    {
        return;
    }
    if (deadline.IsExpired())
    {
        // The session hands over a passed deadline rather than skipping the phase, so that it is recorded.
        RecordErrorAndThrowWrapped(
            CommonTestErrors::TooMuchTimeError,
            XTestTimeout("Authentication used up the time budget; the commands were not run."),
            kCommandTimeoutPrefix);
    }
    // A time-out before the run is recorded as TooMuchTimeError above; a time-out during the run
    // becomes CommandExecutionTimeoutError below.
    try
    {
        // Inside the try, so the stamp is taken when RunCommands ends or throws, before a catch
        // records the error.
        const SshPhaseTimeline::PhaseEnd commandExecutionEnd(m_timeline.commandExecutionEnd);
        RunCommands(commands, maxDownloadBytes, deadline);
    }
    catch (const XLibssh2Error& error)
    {
        RecordErrorAndRethrow(SshTestErrorKeys::CommandExecutionFailedError, error);
    }
    catch (const XTestTimeout& error)
    {
        RecordErrorAndThrowWrapped(SshTestErrorKeys::CommandExecutionTimeoutError, error,
                                   kCommandTimeoutPrefix);
    }
}

void SshClient::SshClientImpl::RunCommands(const std::string& commands, uint64_t maxDownloadBytes,
                                           const Deadline& deadline)
{
    // Every channel step is bounded by the same deadline as the whole phase.
    Libssh2::ShellChannel channel(m_session.get(), m_socket->GetSocketDescriptor(), deadline);
    channel.SendCommands(commands);
    Log(LogLevelEnum::Info, "Commands written to shell for execution.");
    // Input is ended before reading starts, because ReadUntilClosed waits for the channel to
    // close.
    channel.EndInput();
    Log(LogLevelEnum::Info, "Start Reading Data.");
    // Standard error comes back as a byte count, standardErrorBytes, next to the captured standard
    // output.
    Libssh2::ShellOutput output = channel.ReadUntilClosed(maxDownloadBytes);
    m_result->SetCommandExecutionReturnCode(std::to_string(output.exitStatus));
    Log(LogLevelEnum::Info,
        QelLibrary::QelLogger::StringFormat(
            "End Reading Data.Total stdout bytes received: {}.Total stderr bytes read: {}.",
            output.standardOutput.size(), output.standardErrorBytes));
    // The size is read before the move below, after which standardOutput no longer holds the data.
    m_result->SetCommandResultSize(output.standardOutput.size());
    // The result holds the output from now on; a second copy would only weigh on the memory of the run.
    m_result->SetCommandExecutionResult(std::move(output.standardOutput));
    // What was read before the deadline passed is kept, and the time-out reported after it.
    if (deadline.IsExpired())
    {
        throw XTestTimeout("Reading data from the remote shell timed out.");
    }
}

void SshClient::SshClientImpl::RecordErrorAndRethrow(const std::string& errorKey, const std::exception& error)
{
    RecordError(errorKey, error.what());
    // A bare throw rethrows the exception currently being handled and keeps its dynamic type, so
    // this must be called only from inside a catch block; called anywhere else it ends the program
    // through std::terminate.
    throw;
}

void SshClient::SshClientImpl::RecordErrorAndThrowWrapped(const std::string& errorKey,
                                                          const std::exception& error,
                                                          std::string_view prefix)
{
    RecordError(errorKey, error.what());
    // The original type is lost: callers see an XSshClientError whose text is the prefix followed
    // by the original message.
    throw XSshClientError(std::string(prefix) + error.what());
}

void SshClient::SshClientImpl::RecordError(const std::string& errorKey, const std::string& details)
{
    m_result->SetError(errorKey);
    m_result->SetErrorDetails(details);
}

// Called from GetResults, so the durations cover every phase the client ran up to that point.
void SshClient::SshClientImpl::RecordDurations()
{
    const SshPhaseFigures figures = m_timeline.Split();
    m_result->SetDnsDuration(figures.nameResolution);
    m_result->SetConnectDuration(figures.connection);
    m_result->SetBannerExchangeDuration(figures.bannerExchange);
    m_result->SetKeyExchangeDuration(figures.keyExchange);
    m_result->SetServiceRequestExchangeDuration(figures.serviceRequestExchange);
    m_result->SetAuthenticationDuration(figures.authentication);
    m_result->SetCommandExecutionDuration(figures.commandExecution);
}

void SshClient::SshClientImpl::Log(LogLevelEnum level, std::string_view message) const
{
    m_logger->WriteLog(level, message);
}

std::unique_ptr<SshTestResult> SshClient::SshClientImpl::GetResults()
{
    if (m_result)
    {
        // Durations are computed at hand-over, so stamps taken during the last step still count.
        RecordDurations();
    }
    // The move leaves m_result empty, so a second call skips RecordDurations and returns an empty
    // pointer.
    return std::move(m_result);
}

void SshClient::SshClientImpl::SetTraceMaskFor(bool debug, bool unsecured)
{
    // Bits are only ever added, never cleared, so once debug or unsecured mode has been set the
    // trace classes stay on for later handshakes.
    if (debug || unsecured)
    {
        m_traceMask |= kTraceMask;
    }
}
}  // namespace Ssh
