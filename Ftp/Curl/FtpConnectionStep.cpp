/*
 * Prepares and times a test's connection. BuildConnectSettingsApplier copies the policy's target,
 * credentials and protocol options into a lambda that the session applies to its handle. PinTarget
 * resolves the host itself in the direct flow and turns the first address into a CURLOPT_RESOLVE
 * rule, which that applier insists on in the direct flow and refuses in the proxy flow.
 * ConnectAndLogIn performs one body-less request on the root URL and derives the DNS, connect, TLS
 * and login durations. Durations, the resolved address and errors go into the FtpTestResult passed
 * in.
 */
#include "Ftp/Curl/FtpConnectionStep.h"

#include <sys/socket.h>

#include "Ftp/Curl/CurlOperationFrame.h"
#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"
#include "QelLibrary/QelDomain/XTestTimeout.h"

namespace Ftp::Curl
{
namespace
{
using QelLibrary::XInvalidOperationError;
using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::QelDomain::Deadline;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;
using Clock = std::chrono::steady_clock;

// Truncates to whole milliseconds, so 1.9 ms reads as 1.
int64_t ElapsedMilliseconds(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Whether libcurl reaches the server through the policy's proxy.
bool IsProxyFlow(const FtpTestSessionPolicy& policy)
{
    // Decides both whether a resolve rule is built and where the connect figures come from.
    return policy.GetFtpProxyUrl().IsConfigured() && !policy.IsProxyBypassed();
}

std::string Bracketed(const std::string& address)
{
    return "[" + address + "]";
}

// In active mode, "-" lets libcurl use the local address of the control connection for PORT/EPRT.
// In passive mode, a null CURLOPT_FTPPORT switches active mode off and EPSV is tried before PASV.
void ApplyFtpConnectOptions(FtpConnectionMode mode, void* handle)
{
    switch (mode)
    {
        case FtpConnectionMode::Active:
            CurlSetOption(handle, CURLOPT_FTPPORT, "-");
            CurlSetOption(handle, CURLOPT_FTP_USE_EPRT, 1L);
            return;
        case FtpConnectionMode::Passive:
            CurlSetOption(handle, CURLOPT_FTPPORT, static_cast<const char*>(nullptr));
            CurlSetOption(handle, CURLOPT_FTP_USE_EPSV, 1L);
            return;
        default:
            // Thrown while the session applies the settings, since this runs inside the applier.
            throw XInvalidOperationError("Unsupported FTP connection mode in test policy.");
    }
}

// Only the methods given: never an agent, a key of the user's own (~/.ssh) or keyboard-interactive login.
// With a key, libcurl tries it before the password, as the OpenSSH client does; the public key is derived
// from the private one when no public key file is given (an empty path asks for that).
void ApplySftpLoginOptions(void* handle, const KeyFilePaths& keyFiles,
                           const QelLibrary::QelDomain::SensitiveString& passphrase, bool withPassword)
{
    // Without a key only password login is offered, even when the password is empty.
    if (keyFiles.privateKey.empty())
    {
        CurlSetOption(handle, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD));
        return;
    }
    // A key with a password gives PUBLICKEY|PASSWORD; a key alone gives only PUBLICKEY, so a
    // refused key ends the login.
    const long methods = CURLSSH_AUTH_PUBLICKEY | (withPassword ? CURLSSH_AUTH_PASSWORD : 0L);
    CurlSetOption(handle, CURLOPT_SSH_AUTH_TYPES, methods);
    CurlSetOption(handle, CURLOPT_SSH_PRIVATE_KEYFILE, keyFiles.privateKey.c_str());
    CurlSetOption(handle, CURLOPT_SSH_PUBLIC_KEYFILE, keyFiles.publicKey.c_str());
    if (!passphrase.IsEmpty())
    {
        CurlSetOption(handle, CURLOPT_KEYPASSWD, passphrase.Get().c_str());
    }
}

// What the connection step's own resolution chose.
struct ResolvedTarget
{
    std::string address;
    bool isIpv6 = false;
};
}  // namespace

IFtpTestCurlSession::SettingsApplier BuildConnectSettingsApplier(const std::string& url,
                                                                 curl_slist* resolveRules,
                                                                 const FtpTestSessionPolicy& policy,
                                                                 const KeyFilePaths& keyFiles)
{
    const bool proxyFlow = IsProxyFlow(policy);
    // Checked when the applier is built, not when it is applied: the rule must be present exactly
    // in the direct flow, as PinTarget returns it.
    if (proxyFlow && resolveRules != nullptr)
    {
        throw XInvalidOperationError("Proxy flow must not set a destination resolve rule.");
    }
    if (!proxyFlow && resolveRules == nullptr)
    {
        throw XInvalidOperationError("Direct flow requires a destination resolve rule.");
    }
    // The init-captures copy the policy's values, so the applier does not read the policy later.
    // resolveRules is kept as a raw pointer, so that list must stay alive as long as the applier
    // can run.
    return
        [url, resolveRules, username = policy.GetUsername(), password = policy.GetPassword(), proxyFlow,
         proxyUrl = policy.GetFtpProxyUrl().GetEffectiveCurlUrl(), proxyUsername = policy.GetProxyUsername(),
         proxyPassword = policy.GetProxyPassword(), mode = policy.GetFtpConnectionMode(),
         ignoreSslErrors = policy.IsSslErrorsIgnored(), protocol = policy.GetProtocol(), keyFiles,
         passphrase = policy.GetPrivateKey().GetPassphrase()](IFtpTestCurlSession& session)
    {
        void* handle = session.GetRawHandle();
        if (proxyFlow)
        {
            CurlSetOption(handle, CURLOPT_PROXY, proxyUrl.c_str());
            // The proxy is reached through an HTTP CONNECT tunnel, and its credentials are set
            // only when they are non-empty.
            CurlSetOption(handle, CURLOPT_HTTPPROXYTUNNEL, CurlOptionToggle::Enabled);
            if (!proxyUsername.IsEmpty())
            {
                CurlSetOption(handle, CURLOPT_PROXYUSERNAME, proxyUsername.Get().c_str());
            }
            if (!proxyPassword.IsEmpty())
            {
                CurlSetOption(handle, CURLOPT_PROXYPASSWORD, proxyPassword.Get().c_str());
            }
        }
        else
        {
            // An empty proxy string disables any proxy, including one from the environment, so
            // libcurl connects to the pinned address.
            CurlSetOption(handle, CURLOPT_PROXY, "");
            CurlSetOption(handle, CURLOPT_RESOLVE, resolveRules);
        }
        CurlSetOption(handle, CURLOPT_URL, url.c_str());
        CurlSetOption(handle, CURLOPT_USERNAME, username.Get().c_str());
        CurlSetOption(handle, CURLOPT_PASSWORD, password.Get().c_str());
        switch (protocol)
        {
            case FtpTestProtocol::FTP:
                ApplyFtpConnectOptions(mode, handle);
                return;
            case FtpTestProtocol::FTPS:
                // FTPS requires TLS on both the control and the data connections. Host check level
                // 2 and peer verification are both turned off when the policy ignores SSL errors.
                CurlSetOption(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
                CurlSetOption(handle, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_DEFAULT));
                CurlSetOption(handle, CURLOPT_SSL_VERIFYHOST,
                              ignoreSslErrors ? CurlOptionToggle::Disabled : 2L);
                CurlSetOption(handle, CURLOPT_SSL_VERIFYPEER,
                              ignoreSslErrors ? CurlOptionToggle::Disabled : CurlOptionToggle::Enabled);
                ApplyFtpConnectOptions(mode, handle);
                return;
            case FtpTestProtocol::SFTP:
                // The password method is offered alongside the key only when the policy has a
                // password.
                ApplySftpLoginOptions(handle, keyFiles, passphrase, !password.IsEmpty());
                return;
            default:
                throw XInvalidOperationError(
                    "BuildConnectSettingsApplier: Unsupported protocol in test policy.");
        }
    };
}

// m_fileUrl is built from m_hostType, which is declared before it and so is already set at this
// point.
FtpConnectionStep::FtpConnectionStep(const FtpTestSessionPolicy& policy,
                                     const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper,
                                     QelLibrary::QelLogger::ILogger& logger)
    : m_policy(policy),
      m_wrapper(wrapper),
      m_logger(logger),
      m_proxyFlow(IsProxyFlow(policy)),
      m_hostType(wrapper.GetAddressType(policy.GetHostname())),
      m_fileUrl(BuildCurlUrl(policy.GetProtocol(), policy.GetFtpsSecurityMode(), policy.GetHostname(),
                             m_hostType, policy.GetPortNumber(), policy.GetAbsoluteFilePath()))
{
}

CurlSlistPointer FtpConnectionStep::PinTarget(QelLibrary::Networking::IDnsResolutionStrategy& dns,
                                              const Deadline& deadline, FtpTestResult& result) const
{
    if (m_proxyFlow)
    {
        // Active mode through a proxy only produces a warning, and the step goes on.
        if (m_policy.GetFtpConnectionMode() == FtpConnectionMode::Active)
        {
            m_logger.WriteLog(
                QelLibrary::QelLogger::LogLevelEnum::Warning,
                "Active FTP/FTPS mode is being used with proxy. The data connection may fail depending on "
                "proxy, server, and network behavior.");
        }
        // No rule is returned in the proxy flow, which matches what BuildConnectSettingsApplier
        // requires there.
        return nullptr;
    }
    const std::string& host = m_policy.GetHostname();
    const std::string port = std::to_string(m_policy.GetPortNumber());
    // The DNS figure spans the lookup and the checks below, whatever their outcome.
    const Clock::time_point start = Clock::now();
    ResolvedTarget target;
    bool resolved = false;
    try
    {
        // The IPv6 setting picks the address family that is asked for, and only the first address
        // returned is used.
        const AddressFamilyEnum family =
            m_policy.IsIpv6Enabled() ? AddressFamilyEnum::Ipv6 : AddressFamilyEnum::Ipv4;
        QelLibrary::Networking::AddressInfoList addresses = dns.Resolve(host, port, family, deadline);
        const addrinfo* node = addresses.GetCurrentNode();
        if (node == nullptr)
        {
            throw XInvalidOperationError("DNS resolution produced an empty address list.");
        }
        target.address = m_wrapper.AddressAsString(node);
        // Recorded before the family check, so the result shows the address even when its family
        // is refused.
        result.SetHostAddress(target.address);
        if (node->ai_family != AF_INET6 && node->ai_family != AF_INET)
        {
            throw XInvalidOperationError("Resolved address has unsupported family.");
        }
        target.isIpv6 = node->ai_family == AF_INET6;
        resolved = true;
    }
    catch (const QelLibrary::Networking::XNameResolutionError& error)
    {
        // A failed lookup is reported with the resolver's message. A timed-out lookup leaves
        // `resolved` false and is handled after the catch.
        result.SetError(CommonTestErrors::DnsResolutionError);
        result.AppendErrorDetails(error.what());
    }
    catch (const QelLibrary::XTestTimeout&)
    {
        // A lookup cut by the deadline is reported like one that came back too late.
    }
    // Set after a successful lookup and after both caught failures alike.
    result.SetDnsDuration(QelLibrary::QelDomain::Milliseconds(ElapsedMilliseconds(start)));
    // An error at this point ends the step without a rule.
    if (result.HasError())
    {
        return nullptr;
    }
    // A lookup that succeeded but used up the deadline counts as too slow, and so does one cut
    // short by it.
    if (!resolved || deadline.IsExpired())
    {
        result.SetError(CommonTestErrors::TooMuchTimeError);
        result.AppendErrorDetails("DNS resolution exceeded total test timeout.");
        return nullptr;
    }
    const bool bracketHost = m_hostType == AddressFamilyEnum::Ipv6 && !host.empty() && host.front() != '[';
    const std::string rule = (bracketHost ? Bracketed(host) : host) + ":" + port + ":" +
                             (target.isIpv6 ? Bracketed(target.address) : target.address);
    return CreateCurlCommandList(rule);
}

void FtpConnectionStep::ConnectAndLogIn(IFtpTestCurlSession& session, const ServerIdentityCheck& identity,
                                        const Deadline& deadline, SftpLoginTrace& loginTrace,
                                        FtpTestResult& result) const
{
    const bool sftp = m_policy.GetProtocol() == FtpTestProtocol::SFTP;
    // The root URL, together with CURLOPT_NOBODY, logs in without touching the test file.
    const std::string rootUrl =
        BuildCurlUrl(m_policy.GetProtocol(), m_policy.GetFtpsSecurityMode(), m_policy.GetHostname(),
                     m_hostType, m_policy.GetPortNumber(), "/");
    // Through a proxy libcurl connects to the proxy, and its own figures are kept.
    std::optional<CurlTcpConnectTimer> tcpTimer;
    if (!m_proxyFlow)
    {
        // The timer lives in this frame throughout the perform, and libcurl calls it through a
        // pointer to it.
        tcpTimer.emplace(deadline);
    }
    Clock::time_point start;
    CURLcode code = session.ResetDefaultAndPerform(
        [sftp, &loginTrace, &rootUrl, &tcpTimer, &start](IFtpTestCurlSession& performing)
        {
            CurlSetOption(performing.GetRawHandle(), CURLOPT_URL, rootUrl.c_str());
            CurlSetOption(performing.GetRawHandle(), CURLOPT_NOBODY, 1L);
            if (sftp)
            {
                loginTrace.Install(performing.GetRawHandle());
            }
            if (tcpTimer)
            {
                tcpTimer->Install(performing.GetRawHandle());
            }
            // As close to the perform as the session lets us: libcurl's own figures count from there too.
            start = Clock::now();
        },
        deadline);
    // A handshake cut off by the deadline reaches libcurl only as a failed connect, so the code is
    // turned into a timeout here.
    if (tcpTimer && tcpTimer->TimedOut())
    {
        code = CURLE_OPERATION_TIMEDOUT;
    }
    // Timings are recorded on failure too, before the failure is classified.
    RecordTimings(ReadTimeline(session.GetRawHandle(), start, tcpTimer), result);
    // The server's identity first: a refused one ended the connection before any login.
    if (!identity.Record(code, session.GetRawHandle(), result) &&
        (!sftp ||
         !loginTrace.Record(code, m_policy.GetPrivateKey(), !m_policy.GetPassword().IsEmpty(), result)))
    {
        // Reached only when identity.Record returns false and, over SFTP, loginTrace.Record
        // returns false as well; over FTP and FTPS the identity check alone decides.
        RecordCurlFailure(FtpTestOperation::Connect, m_policy.GetProtocol(), code, session, result);
    }
}

ConnectStepTimeline FtpConnectionStep::ReadTimeline(void* handle, Clock::time_point start,
                                                    const std::optional<CurlTcpConnectTimer>& tcpTimer) const
{
    ConnectStepTimeline timeline;
    timeline.tls = m_policy.GetProtocol() == FtpTestProtocol::FTPS;
    // The libcurl *_T times are microseconds counted from the start of the perform.
    CurlGetInfo<long>(handle, CURLINFO_TOTAL_TIME_T, timeline.endUs);
    long appConnect = 0;
    CurlGetInfo<long>(handle, CURLINFO_APPCONNECT_TIME_T, appConnect);
    // Zero means no TLS handshake completed, so the TLS point stays unset.
    if (appConnect != 0)
    {
        timeline.tlsNegotiatedUs = appConnect;
    }
    if (tcpTimer)
    {
        if (const auto connectedAt = tcpTimer->ConnectedAt())
        {
            // Measured from `start`, which the applier takes just before the perform, so it shares
            // libcurl's origin closely.
            timeline.tcpConnectedUs = static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(*connectedAt - start).count());
        }
        // The direct flow ends here: connectStartUs keeps its default, and libcurl's connect time
        // is not read.
        return timeline;
    }
    long connect = 0;
    long proxyAnswer = 0;
    // In the proxy flow these are the proxy's name lookup, its TCP connect and its answer to
    // CONNECT.
    CurlGetInfo<long>(handle, CURLINFO_NAMELOOKUP_TIME_T, timeline.connectStartUs);
    CurlGetInfo<long>(handle, CURLINFO_CONNECT_TIME_T, connect);
    CurlGetInfo<long>(handle, CURLINFO_HTTP_CONNECTCODE, proxyAnswer);
    // A proxy that refused the tunnel left the step short of the server: the whole attempt is the connect
    // figure, and there is no login to time.
    if (connect != 0 && proxyAnswer / 100 == 2)
    {
        // Only a 2xx tunnel answer counts: 200 gives 200 / 100 = 2, while 407 gives 4 and leaves
        // the TCP point unset.
        timeline.tcpConnectedUs = connect;
    }
    return timeline;
}

void FtpConnectionStep::RecordTimings(const ConnectStepTimeline& timeline, FtpTestResult& result) const
{
    // The proxy flow replaces the DNS figure with libcurl's lookup time, truncated, so 2,499 µs
    // becomes 2 ms; in the direct flow PinTarget's figure stays.
    if (m_proxyFlow)
    {
        // Through a proxy the name resolution is libcurl's own (of the proxy's name).
        result.SetDnsDuration(QelLibrary::QelDomain::Milliseconds(timeline.connectStartUs / 1000));
    }
    const ConnectStepFigures figures = timeline.Split();
    result.SetConnectDuration(figures.connect);
    result.SetSslDuration(figures.ssl);
    result.SetLoginDuration(figures.login);
}
}  // namespace Ftp::Curl
