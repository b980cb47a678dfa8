/*
 * Owns one libcurl easy handle per test and makes the deadline bind every perform. Construction
 * pins the target address, builds the connect settings and runs the login perform, then throws if
 * the result records an error. Each later perform resets the handle and reapplies the defaults,
 * connect settings, identity check and timeout, then the operation's own settings, and finally the
 * deadline hooks. Those hooks register each socket with DeadlineSocketCutter and abort through the
 * progress callback once the deadline passes; such stops are reported as timeouts.
 */
#include "Ftp/Curl/FtpTestCurlSession.h"

#include <unistd.h>

#include "Ftp/Curl/CurlTcpConnectTimer.h"
#include "Ftp/Curl/FtpConnectionStep.h"
#include "Ftp/XFtpConnectOperationError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace Ftp::Curl
{
namespace
{
using QelLibrary::QelDomain::Deadline;

// libcurl checks its own time-out between reads, so a server that never stops sending keeps a perform going
// past it; the progress callback runs inside that loop as well.
int AbortOnceExpired(void* deadline, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Any nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<const Deadline*>(deadline)->IsExpired() ? 1 : 0;
}

// Every socket libcurl opens is handed to the cutter, which ends reads that no callback would interrupt.
// The connection step's TCP timer, when there is one, is this callback's data: the socket it connected
// itself is reported as connected, so that libcurl does not connect it again.
int WatchSocket(void* tcpTimer, curl_socket_t socket, curlsocktype)
{
    // Registered before the connect decision, so sockets libcurl connects itself are watched as
    // well.
    QelLibrary::Networking::DeadlineSocketCutter::Watch(socket);
    const auto* timer = static_cast<const CurlTcpConnectTimer*>(tcpTimer);
    return timer != nullptr && timer->HasConnected(socket) ? CURL_SOCKOPT_ALREADY_CONNECTED : CURL_SOCKOPT_OK;
}

int ForgetAndCloseSocket(void*, curl_socket_t socket)
{
    // The socket is forgotten before it is closed, so the cutter never acts on a descriptor number
    // that the close frees for reuse.
    QelLibrary::Networking::DeadlineSocketCutter::Forget(socket);
    // Installing a close callback replaces libcurl's own close, so the socket must be closed here.
    return ::close(socket);
}

void WatchDeadline(CURL* handle, const Deadline& deadline)
{
    CurlSetOption(handle, CURLOPT_SOCKOPTFUNCTION, &WatchSocket);
    CurlSetOption(handle, CURLOPT_CLOSESOCKETFUNCTION, &ForgetAndCloseSocket);
    // libcurl calls the transfer-info callback only when progress is enabled.
    CurlSetOption(handle, CURLOPT_NOPROGRESS, 0L);
    CurlSetOption(handle, CURLOPT_XFERINFOFUNCTION, &AbortOnceExpired);
    // Only the deadline's address is stored, so the deadline must outlive the perform. SOCKOPTDATA
    // is not set here; it keeps whatever earlier settings put there.
    CurlSetOption(handle, CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const void*>(&deadline)));
}
}  // namespace

IFtpTestCurlSession::SettingsApplier BuildDefaultSettingsApplier(bool debugMode, CurlTraceSink* trace)
{
    // The sink is captured by pointer, so it must outlive the applier; the session passes its own
    // m_trace member.
    return [debugMode, trace](IFtpTestCurlSession& session)
    {
        void* handle = session.GetRawHandle();
        // Both are off so that the connection cache keeps the logged-in control connection across
        // resets.
        CurlSetOption(handle, CURLOPT_FRESH_CONNECT, CurlOptionToggle::Disabled);
        CurlSetOption(handle, CURLOPT_FORBID_REUSE, CurlOptionToggle::Disabled);
        CurlSetOption(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        CurlSetOption(handle, CURLOPT_HEADER, CurlOptionToggle::Disabled);
        CurlSetOption(handle, CURLOPT_HEADERFUNCTION, &NullWriter);
        // Headers and body are discarded by default; an operation's settings, applied later, can
        // install its own writer.
        CurlSetOption(handle, CURLOPT_WRITEFUNCTION, &NullWriter);
        if (debugMode)
        {
            CurlSetOption(handle, CURLOPT_DEBUGFUNCTION, &CurlDebugLoggerCallback);
            CurlSetOption(handle, CURLOPT_DEBUGDATA, trace);
            CurlSetOption(handle, CURLOPT_VERBOSE, CurlOptionToggle::Enabled);
        }
        CurlSetOption(handle, CURLOPT_FTP_CREATE_MISSING_DIRS, CurlOptionToggle::Disabled);
        // Stops libcurl from using signals for its time-outs.
        CurlSetOption(handle, CURLOPT_NOSIGNAL, CurlOptionToggle::Enabled);
        CurlSetOption(handle, CURLOPT_TRANSFERTEXT, CurlOptionToggle::Disabled);
    };
}

FtpTestCurlSession::FtpTestCurlSession(const FtpTestSessionPolicy& policy,
                                       QelLibrary::Networking::IDnsResolutionStrategy& dns,
                                       const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper,
                                       const Deadline& deadline, FtpTestResult& result,
                                       std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
    : m_logger(std::move(logger)),
      m_trace(m_logger.get()),
      m_loginTrace(policy.IsDebugModeEnabled() ? &m_trace : nullptr),
      m_cutter(deadline),
      m_identity(policy, std::chrono::system_clock::now())
{
    QelLibrary::EnsureNotNull(m_logger, "Logger cannot be null.");
    // The handle must exist before the connection step, which performs on it through *this.
    m_handle.reset(curl_easy_init());
    QelLibrary::EnsureNotNull(m_handle, "Failed to create CURL easy handle.");
    m_defaultSettings = BuildDefaultSettingsApplier(policy.IsDebugModeEnabled(), &m_trace);
    const FtpConnectionStep step(policy, wrapper, *m_logger);
    // Kept as a member because libcurl uses the slist in place rather than copying it, and it is
    // needed again on every reset.
    m_resolveRules = step.PinTarget(dns, deadline, result);
    // The login runs only if the address was pinned without error.
    if (!result.HasError())
    {
        m_connectSettings = BuildConnectSettingsApplier(step.FileUrl(), m_resolveRules.get(), policy,
                                                        HandOverKeyFiles(policy));
        step.ConnectAndLogIn(*this, m_identity, deadline, m_loginTrace, result);
    }
    if (result.HasError())
    {
        // Any error from pinning or login ends construction, so a session that exists is always
        // connected and logged in.
        throw XFtpConnectOperationError("error=" + result.GetError() +
                                        ", details=" + result.GetErrorDetails());
    }
}

FtpTestCurlSession::~FtpTestCurlSession() = default;

KeyFilePaths FtpTestCurlSession::HandOverKeyFiles(const FtpTestSessionPolicy& policy)
{
    KeyFilePaths keyFiles;
    const QelLibrary::Crypto::PrivateKey& key = policy.GetPrivateKey();
    if (policy.GetProtocol() != FtpTestProtocol::SFTP || !key.IsGiven())
    {
        return keyFiles;
    }
    // emplace replaces any earlier file; the path stays valid for as long as this member exists.
    m_privateKeyFile.emplace("qel-sftp-key", key.GetText().Get());
    keyFiles.privateKey = m_privateKeyFile->GetPath();
    if (!key.GetPublicKeyLine().empty())
    {
        // The public key line is written with a trailing newline added.
        m_publicKeyFile.emplace("qel-sftp-public-key", key.GetPublicKeyLine() + "\n");
        keyFiles.publicKey = m_publicKeyFile->GetPath();
    }
    return keyFiles;
}

CURLcode FtpTestCurlSession::ResetDefaultAndPerform(const SettingsApplier& operationSettings,
                                                    const Deadline& deadline)
{
    if (!operationSettings)
    {
        throw QelLibrary::XInvalidOperationError("Operation settings callback cannot be empty.");
    }
    // Resetting keeps libcurl's connection cache, so the control connection of the connection step is reused.
    curl_easy_reset(m_handle.get());
    m_defaultSettings(*this);
    m_connectSettings(*this);
    m_identity.Install(m_handle.get());
    CurlSetOption(m_handle.get(), CURLOPT_TIMEOUT_MS, deadline.CurlTimeoutMs());
    // Operation settings come after the defaults so they can override them, such as the write
    // function.
    operationSettings(*this);
    // Deadline hooks go last so that no operation setting can replace the progress or socket
    // callbacks.
    WatchDeadline(m_handle.get(), deadline);
    const CURLcode code = curl_easy_perform(m_handle.get());
    // Stopped for the deadline (by the progress callback or by a cut socket) is a time-out like libcurl's
    // own, so that it gets the operation's time-out key.
    const bool stoppedForDeadline =
        code == CURLE_ABORTED_BY_CALLBACK || QelLibrary::Networking::DeadlineSocketCutter::HasCut();
    // For example a CURLE_RECV_ERROR after the cutter closed the socket becomes
    // CURLE_OPERATION_TIMEDOUT, but only if the deadline has really expired; otherwise the
    // original code is returned.
    return code != CURLE_OK && stoppedForDeadline && deadline.IsExpired() ? CURLE_OPERATION_TIMEDOUT : code;
}

std::shared_ptr<IFtpTestCurlSession> CreateDefaultSession(
    const FtpTestSessionPolicy& policy, QelLibrary::Networking::IDnsResolutionStrategy& dns,
    const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper, const Deadline& deadline,
    FtpTestResult& result, std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
{
    // An exception from the session constructor passes straight to the caller, such as the
    // factory.
    return std::make_shared<FtpTestCurlSession>(policy, dns, wrapper, deadline, result, std::move(logger));
}
}  // namespace Ftp::Curl
