#include "Ftp/Curl/FtpTestCurlSession.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "Ftp/Curl/CurlOperationFrame.h"
#include "Ftp/Curl/CurlTcpConnectTimer.h"
#include "Ftp/Curl/MapCurlStatusToTestStatusCode.h"
#include "Ftp/XFtpConnectOperationError.h"
#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"
#include "QelLibrary/QelDomain/XTestTimeout.h"
#include "QelLibrary/QelLogger/StringFormat.h"

namespace Ftp::Curl
{
namespace
{
using QelLibrary::XBrokenInvariantsError;
using QelLibrary::XInvalidOperationError;
using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::QelDomain::Deadline;
using QelLibrary::QelDomain::Milliseconds;
using QelLibrary::QelLogger::ILogger;
using QelLibrary::QelLogger::LogLevelEnum;
using QelLibrary::QelLogger::StringFormat;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;
using Clock = std::chrono::steady_clock;

int64_t ElapsedMilliseconds(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

bool IsProxyFlow(const FtpTestSessionPolicy& policy)
{
    return policy.GetFtpProxyUrl().IsConfigured() && !policy.IsProxyBypassed();
}

std::string Bracketed(const std::string& address)
{
    return "[" + address + "]";
}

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
            throw XInvalidOperationError("Unsupported FTP connection mode in test policy.");
    }
}

bool ContainsAuthorizationHeader(std::string_view line)
{
    static constexpr std::string_view kHeader = "authorization:";
    if (line.size() < kHeader.size())
    {
        return false;
    }
    for (size_t start = 0; start + kHeader.size() <= line.size(); ++start)
    {
        size_t i = 0;
        while (i < kHeader.size() && std::tolower(static_cast<unsigned char>(line[start + i])) ==
                                         static_cast<unsigned char>(kHeader[i]))
        {
            ++i;
        }
        if (i == kHeader.size())
        {
            return true;
        }
    }
    return false;
}

// libcurl checks its own time-out between reads, so a server that never stops sending keeps a perform going
// past it; the progress callback runs inside that loop as well.
int AbortOnceExpired(void* deadline, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const Deadline*>(deadline)->IsExpired() ? 1 : 0;
}

// Every socket libcurl opens is handed to the cutter, which ends reads that no callback would interrupt.
// The connection step's TCP timer, when there is one, is this callback's data: the socket it connected
// itself is reported as connected, so that libcurl does not connect it again.
int WatchSocket(void* tcpTimer, curl_socket_t socket, curlsocktype)
{
    QelLibrary::Networking::DeadlineSocketCutter::Watch(socket);
    const auto* timer = static_cast<const CurlTcpConnectTimer*>(tcpTimer);
    return timer != nullptr && timer->HasConnected(socket) ? CURL_SOCKOPT_ALREADY_CONNECTED : CURL_SOCKOPT_OK;
}

int ForgetAndCloseSocket(void*, curl_socket_t socket)
{
    QelLibrary::Networking::DeadlineSocketCutter::Forget(socket);
    return ::close(socket);
}

void WatchDeadline(CURL* handle, const Deadline& deadline)
{
    CurlSetOption(handle, CURLOPT_SOCKOPTFUNCTION, &WatchSocket);
    CurlSetOption(handle, CURLOPT_CLOSESOCKETFUNCTION, &ForgetAndCloseSocket);
    CurlSetOption(handle, CURLOPT_NOPROGRESS, 0L);
    CurlSetOption(handle, CURLOPT_XFERINFOFUNCTION, &AbortOnceExpired);
    CurlSetOption(handle, CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const void*>(&deadline)));
}

// What the connection step's own resolution chose.
struct ResolvedTarget
{
    std::string address;
    bool isIpv6 = false;
};
}  // namespace

std::string MaskAuthorizationHeaderLines(std::string_view text)
{
    std::string masked;
    masked.reserve(text.size());
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        const size_t lineEnd = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(start, lineEnd - start);
        masked += ContainsAuthorizationHeader(line) ? std::string_view(">>MASKED<<") : line;
        if (end == std::string_view::npos)
        {
            break;
        }
        masked += '\n';
        start = end + 1;
    }
    return masked;
}

int CurlDebugLoggerCallback(CURL* /*handle*/, curl_infotype type, char* data, size_t size, void* sink)
{
    const bool isProtocolText =
        type == CURLINFO_TEXT || type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT;
    if (!isProtocolText || sink == nullptr || data == nullptr)
    {
        return 0;
    }
    try
    {
        static_cast<CurlTraceSink*>(sink)->Write(MaskAuthorizationHeaderLines(std::string_view(data, size)));
    }
    catch (...)
    {
        // A trace line that cannot be written must not abort the transfer it describes.
    }
    return 0;
}

IFtpTestCurlSession::SettingsApplier BuildDefaultSettingsApplier(bool debugMode, CurlTraceSink* trace)
{
    return [debugMode, trace](IFtpTestCurlSession& session)
    {
        void* handle = session.GetRawHandle();
        CurlSetOption(handle, CURLOPT_FRESH_CONNECT, CurlOptionToggle::Disabled);
        CurlSetOption(handle, CURLOPT_FORBID_REUSE, CurlOptionToggle::Disabled);
        CurlSetOption(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        CurlSetOption(handle, CURLOPT_HEADER, CurlOptionToggle::Disabled);
        CurlSetOption(handle, CURLOPT_HEADERFUNCTION, &NullWriter);
        CurlSetOption(handle, CURLOPT_WRITEFUNCTION, &NullWriter);
        if (debugMode)
        {
            CurlSetOption(handle, CURLOPT_DEBUGFUNCTION, &CurlDebugLoggerCallback);
            CurlSetOption(handle, CURLOPT_DEBUGDATA, trace);
            CurlSetOption(handle, CURLOPT_VERBOSE, CurlOptionToggle::Enabled);
        }
        CurlSetOption(handle, CURLOPT_FTP_CREATE_MISSING_DIRS, CurlOptionToggle::Disabled);
        CurlSetOption(handle, CURLOPT_NOSIGNAL, CurlOptionToggle::Enabled);
        CurlSetOption(handle, CURLOPT_TRANSFERTEXT, CurlOptionToggle::Disabled);
        CurlSetOption(handle, CURLOPT_NOPROGRESS, CurlOptionToggle::Enabled);
    };
}

IFtpTestCurlSession::SettingsApplier BuildConnectSettingsApplier(const std::string& url,
                                                                 curl_slist* resolveRules,
                                                                 const FtpTestSessionPolicy& policy)
{
    const bool proxyFlow = IsProxyFlow(policy);
    if (proxyFlow && resolveRules != nullptr)
    {
        throw XInvalidOperationError("Proxy flow must not set a destination resolve rule.");
    }
    if (!proxyFlow && resolveRules == nullptr)
    {
        throw XInvalidOperationError("Direct flow requires a destination resolve rule.");
    }
    return [url, resolveRules, username = policy.GetUsername(), password = policy.GetPassword(), proxyFlow,
            proxyUrl = policy.GetFtpProxyUrl().GetEffectiveCurlUrl(),
            proxyUsername = policy.GetProxyUsername(), proxyPassword = policy.GetProxyPassword(),
            mode = policy.GetFtpConnectionMode(), ignoreSslErrors = policy.IsSslErrorsIgnored(),
            protocol = policy.GetProtocol()](IFtpTestCurlSession& session)
    {
        void* handle = session.GetRawHandle();
        if (proxyFlow)
        {
            CurlSetOption(handle, CURLOPT_PROXY, proxyUrl.c_str());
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
                CurlSetOption(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
                CurlSetOption(handle, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_DEFAULT));
                CurlSetOption(handle, CURLOPT_SSL_VERIFYHOST,
                              ignoreSslErrors ? CurlOptionToggle::Disabled : 2L);
                CurlSetOption(handle, CURLOPT_SSL_VERIFYPEER,
                              ignoreSslErrors ? CurlOptionToggle::Disabled : CurlOptionToggle::Enabled);
                ApplyFtpConnectOptions(mode, handle);
                return;
            case FtpTestProtocol::SFTP:
                CurlSetOption(handle, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD));
                return;
            default:
                throw XInvalidOperationError(
                    "BuildConnectSettingsApplier: Unsupported protocol in test policy.");
        }
    };
}

FtpTestCurlSession::FtpTestCurlSession(const FtpTestSessionPolicy& policy,
                                       QelLibrary::Networking::IDnsResolutionStrategy& dns,
                                       const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper,
                                       const Deadline& deadline, FtpTestResult& result,
                                       std::shared_ptr<ILogger> logger)
    : m_logger(std::move(logger)),
      m_trace(m_logger.get()),
      m_cutter(deadline),
      m_identity(policy, std::chrono::system_clock::now())
{
    QelLibrary::EnsureNotNull(m_logger, "Logger cannot be null.");
    m_handle.reset(curl_easy_init());
    QelLibrary::EnsureNotNull(m_handle, "Failed to create CURL easy handle.");
    m_defaultSettings = BuildDefaultSettingsApplier(policy.IsDebugModeEnabled(), &m_trace);
    PerformConnect(policy, dns, wrapper, deadline, result);
    if (result.HasError())
    {
        throw XFtpConnectOperationError("error=" + result.GetError() +
                                        ", details=" + result.GetErrorDetails());
    }
}

FtpTestCurlSession::~FtpTestCurlSession() = default;
CURLcode FtpTestCurlSession::ResetDefaultAndPerform(const SettingsApplier& operationSettings,
                                                    const Deadline& deadline)
{
    if (!m_handle)
    {
        throw XInvalidOperationError("CURL session handle is null.");
    }
    if (!operationSettings)
    {
        throw XInvalidOperationError("Operation settings callback cannot be empty.");
    }
    if (!m_defaultSettings)
    {
        throw XInvalidOperationError("Default session settings callback is not initialized.");
    }
    if (!m_connectSettings)
    {
        throw XInvalidOperationError("Connect settings callback is not initialized.");
    }
    // Resetting keeps libcurl's connection cache, so the control connection of the connection step is reused.
    curl_easy_reset(m_handle.get());
    m_defaultSettings(*this);
    m_connectSettings(*this);
    m_identity.Install(m_handle.get());
    CurlSetOption(m_handle.get(), CURLOPT_TIMEOUT_MS, deadline.CurlTimeoutMs());
    operationSettings(*this);
    WatchDeadline(m_handle.get(), deadline);
    const CURLcode code = curl_easy_perform(m_handle.get());
    // Stopped for the deadline (by the progress callback or by a cut socket) is a time-out like libcurl's
    // own, so that it gets the operation's time-out key.
    const bool stoppedForDeadline =
        code == CURLE_ABORTED_BY_CALLBACK || QelLibrary::Networking::DeadlineSocketCutter::HasCut();
    return code != CURLE_OK && stoppedForDeadline && deadline.IsExpired() ? CURLE_OPERATION_TIMEDOUT : code;
}

void FtpTestCurlSession::PerformConnect(const FtpTestSessionPolicy& policy,
                                        QelLibrary::Networking::IDnsResolutionStrategy& dns,
                                        const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper,
                                        const Deadline& deadline, FtpTestResult& result)
{
    const bool proxyFlow = IsProxyFlow(policy);
    const std::string& host = policy.GetHostname();
    const std::string port = std::to_string(policy.GetPortNumber());
    const AddressFamilyEnum hostType = wrapper.GetAddressType(host);

    if (!proxyFlow)
    {
        const Clock::time_point start = Clock::now();
        ResolvedTarget target;
        bool resolved = false;
        try
        {
            const AddressFamilyEnum family =
                policy.IsIpv6Enabled() ? AddressFamilyEnum::Ipv6 : AddressFamilyEnum::Ipv4;
            QelLibrary::Networking::AddressInfoList addresses = dns.Resolve(host, port, family, deadline);
            const addrinfo* node = addresses.GetCurrentNode();
            if (node == nullptr)
            {
                throw XInvalidOperationError("DNS resolution produced an empty address list.");
            }
            target.address = wrapper.AddressAsString(node);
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
            result.SetError(CommonTestErrors::DnsResolutionError);
            result.AppendErrorDetails(error.what());
        }
        catch (const QelLibrary::XTestTimeout&)
        {
            // A lookup cut by the deadline is reported like one that came back too late.
        }
        result.SetDnsDuration(Milliseconds(ElapsedMilliseconds(start)));
        if (result.HasError())
        {
            return;
        }
        if (!resolved || deadline.IsExpired())
        {
            result.SetError(CommonTestErrors::TooMuchTimeError);
            result.AppendErrorDetails("DNS resolution exceeded total test timeout.");
            return;
        }
        const bool bracketHost = hostType == AddressFamilyEnum::Ipv6 && !host.empty() && host.front() != '[';
        const std::string rule = (bracketHost ? Bracketed(host) : host) + ":" + port + ":" +
                                 (target.isIpv6 ? Bracketed(target.address) : target.address);
        m_resolveRules = CreateCurlCommandList(rule);
    }
    else if (policy.GetFtpConnectionMode() == FtpConnectionMode::Active)
    {
        m_logger->WriteLog(
            LogLevelEnum::Warning,
            "Active FTP/FTPS mode is being used with proxy. The data connection may fail depending on "
            "proxy, server, and network behavior.");
    }

    const std::string url = BuildCurlUrl(policy.GetProtocol(), policy.GetFtpsSecurityMode(), host, hostType,
                                         policy.GetPortNumber(), policy.GetAbsoluteFilePath());
    m_connectSettings = BuildConnectSettingsApplier(url, proxyFlow ? nullptr : m_resolveRules.get(), policy);
    const std::string rootUrl = BuildCurlUrl(policy.GetProtocol(), policy.GetFtpsSecurityMode(), host,
                                             hostType, policy.GetPortNumber(), "/");
    // Through a proxy libcurl connects to the proxy, and its own figures are kept.
    std::optional<CurlTcpConnectTimer> tcpTimer;
    if (!proxyFlow)
    {
        tcpTimer.emplace(deadline);
    }
    Clock::time_point start;
    CURLcode code = ResetDefaultAndPerform(
        [&rootUrl, &tcpTimer, &start](IFtpTestCurlSession& session)
        {
            CurlSetOption(session.GetRawHandle(), CURLOPT_URL, rootUrl.c_str());
            CurlSetOption(session.GetRawHandle(), CURLOPT_NOBODY, 1L);
            if (tcpTimer)
            {
                tcpTimer->Install(session.GetRawHandle());
            }
            // As close to the perform as the session lets us: libcurl's own figures count from there too.
            start = Clock::now();
        },
        deadline);
    if (tcpTimer && tcpTimer->TimedOut())
    {
        code = CURLE_OPERATION_TIMEDOUT;
    }
    RecordConnectTimings(ReadConnectStepTimeline(policy, start, tcpTimer), proxyFlow, result);
    if (!m_identity.Record(code, m_handle.get(), result))
    {
        RecordCurlFailure(FtpTestOperation::Connect, policy.GetProtocol(), code, *this, result);
    }
}

ConnectStepTimeline FtpTestCurlSession::ReadConnectStepTimeline(
    const FtpTestSessionPolicy& policy, Clock::time_point start,
    const std::optional<CurlTcpConnectTimer>& tcpTimer) const
{
    void* handle = m_handle.get();
    ConnectStepTimeline timeline;
    timeline.tls = policy.GetProtocol() == FtpTestProtocol::FTPS;
    CurlGetInfo<long>(handle, CURLINFO_TOTAL_TIME_T, timeline.endUs);
    long appConnect = 0;
    CurlGetInfo<long>(handle, CURLINFO_APPCONNECT_TIME_T, appConnect);
    if (appConnect != 0)
    {
        timeline.tlsNegotiatedUs = appConnect;
    }
    if (tcpTimer)
    {
        if (const auto connectedAt = tcpTimer->ConnectedAt())
        {
            timeline.tcpConnectedUs = static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(*connectedAt - start).count());
        }
        return timeline;
    }
    long connect = 0;
    long proxyAnswer = 0;
    CurlGetInfo<long>(handle, CURLINFO_NAMELOOKUP_TIME_T, timeline.connectStartUs);
    CurlGetInfo<long>(handle, CURLINFO_CONNECT_TIME_T, connect);
    CurlGetInfo<long>(handle, CURLINFO_HTTP_CONNECTCODE, proxyAnswer);
    // A proxy that refused the tunnel left the step short of the server: the whole attempt is the connect
    // figure, and there is no login to time.
    if (connect != 0 && proxyAnswer / 100 == 2)
    {
        timeline.tcpConnectedUs = connect;
    }
    return timeline;
}

void FtpTestCurlSession::RecordConnectTimings(const ConnectStepTimeline& timeline, bool proxyFlow,
                                              FtpTestResult& result)
{
    if (proxyFlow)
    {
        // Through a proxy the name resolution is libcurl's own (of the proxy's name).
        result.SetDnsDuration(Milliseconds(timeline.connectStartUs / 1000));
    }
    const ConnectStepFigures figures = timeline.Split();
    result.SetConnectDuration(figures.connect);
    result.SetSslDuration(figures.ssl);
    result.SetLoginDuration(figures.login);
}

std::shared_ptr<IFtpTestCurlSession> CreateDefaultSession(
    const FtpTestSessionPolicy& policy, QelLibrary::Networking::IDnsResolutionStrategy& dns,
    const QelLibrary::Networking::ILinuxNetworkingWrapper& wrapper, const Deadline& deadline,
    FtpTestResult& result, std::shared_ptr<ILogger> logger)
{
    return std::make_shared<FtpTestCurlSession>(policy, dns, wrapper, deadline, result, std::move(logger));
}
}  // namespace Ftp::Curl
