/*
 * Builds the FTP test policy from a parsed URL, checks that its settings fit together, and renders
 * it as one log line. The constructor derives the protocol, the active or passive mode and the
 * FTPS security mode from the scheme and the written port, fills in the default port, requires an
 * absolute path, and starts with anonymous credentials and default limits. Setters reject values
 * that do not fit the protocol, and the stream operator hides credentials and proxy user
 * information unless unsecured mode is enabled.
 */
#include "Ftp/FtpTestSessionPolicy.h"

#include <sstream>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace Ftp
{
namespace
{
using QelLibrary::XBrokenInvariantsError;

// Used as the starting credentials, so a policy whose credentials are never set holds these.
const std::string AnonymousUsername = "anonymous";
// Anonymous FTP customarily takes an e-mail address as password.
const std::string AnonymousPassword = "ftp-monitors@example.com";
// Starting values the constructor puts into the timeout, the download limit and the upload size;
// later setters may replace them.
constexpr int64_t DefaultTimeoutSeconds = 30;
constexpr uint64_t DefaultMaxDownloadBytes = 5000000;
constexpr uint64_t DefaultUploadSizeBytes = 10000;
// Compared against the port exactly as written in the URL, before any default is filled in.
constexpr uint16_t ImplicitFtpsPort = 990;

FtpTestProtocol ProtocolOf(const std::string& scheme)
{
    // Scheme matching is exact and case sensitive: kq-ftp maps to FTP, while ftp or KQ-FTP throw.
    if (scheme == "kq-ftp")
    {
        return FtpTestProtocol::FTP;
    }
    if (scheme == "kq-ftps")
    {
        return FtpTestProtocol::FTPS;
    }
    if (scheme == "kq-sftp")
    {
        return FtpTestProtocol::SFTP;
    }
    throw XBrokenInvariantsError("Unrecognized URL scheme: " + scheme);
}

FtpConnectionMode ConnectionModeOf(FtpTestProtocol protocol, bool passiveMode)
{
    // SFTP has no active or passive data connection, so passiveMode is ignored for it.
    if (protocol == FtpTestProtocol::SFTP)
    {
        return FtpConnectionMode::None;
    }
    return passiveMode ? FtpConnectionMode::Passive : FtpConnectionMode::Active;
}

// Decided from the port as written: only an explicit 990 selects implicit FTPS, and no other protocol may use
// it.
FtpsSecurityMode SecurityModeOf(FtpTestProtocol protocol, const std::string& scheme, uint16_t writtenPort)
{
    if (protocol == FtpTestProtocol::FTPS)
    {
        return writtenPort == ImplicitFtpsPort ? FtpsSecurityMode::Implicit : FtpsSecurityMode::Explicit;
    }
    if (writtenPort == ImplicitFtpsPort)
    {
        throw XBrokenInvariantsError("Port 990 is reserved for implicit FTPS. Unrecognized protocol: " +
                                     scheme);
    }
    return FtpsSecurityMode::None;
}

std::string DefaultPortOf(FtpTestProtocol protocol, const std::string& scheme)
{
    switch (protocol)
    {
        case FtpTestProtocol::FTP:
        case FtpTestProtocol::FTPS:
            return "21";
        case FtpTestProtocol::SFTP:
            return "22";
        // Covers protocol values outside the three named ones.
        default:
            throw XBrokenInvariantsError("Unrecognized FTP test protocol: " + scheme);
    }
}

void WriteCredentials(std::ostream& text, const FtpTestSessionPolicy& policy)
{
    // Unsecured mode writes all four credentials in clear text; secured mode writes only a notice.
    if (policy.IsUnsecuredModeEnabled())
    {
        text << ", Username: " << policy.GetUsername().Get() << ", Password: " << policy.GetPassword().Get()
             << ", Proxy Username: " << policy.GetProxyUsername().Get()
             << ", Proxy Password: " << policy.GetProxyPassword().Get();
        return;
    }
    text << " (Username, password, proxy username, and proxy password are hidden in secured mode)";
}

// Only the key's type: its text is a secret even in unsecured mode.
void WritePrivateKey(std::ostream& text, const QelLibrary::Crypto::PrivateKey& key)
{
    // Nothing is written when no key was given.
    if (key.IsGiven())
    {
        text << ", Private Key: " << key.GetAlgorithm() << (key.IsEncrypted() ? " (with passphrase)" : "");
    }
}

// A proxy URL may carry credentials of its own; secured mode must hide them like the other secrets.
std::string DisplayedProxyUrl(const FtpTestSessionPolicy& policy)
{
    const FtpProxyUrl& proxyUrl = policy.GetFtpProxyUrl();
    return policy.IsUnsecuredModeEnabled() ? proxyUrl.GetOriginalValue()
                                           : proxyUrl.GetOriginalValueWithoutUserInformation();
}

void WriteOperations(std::ostream& text, const std::unordered_set<FtpTestOperation>& operations)
{
    text << ", Operations to perform: {";
    // The set is unordered, so operations appear in no fixed order, and each is followed by a
    // comma, giving for example {Connect,  }.
    for (const FtpTestOperation operation : operations)
    {
        text << FtpTestEnumToString(operation) << ", ";
    }
    text << " }";
}
}  // namespace

// Members initialize in declaration order, so m_protocol must stay declared before
// m_connectionMode and m_securityMode, whose initializers read it; the security mode sees the port
// as written, before TransformUrlComponents fills in a default.
FtpTestSessionPolicy::FtpTestSessionPolicy(const QelLibrary::Networking::UrlComponents& url, bool passiveMode)
    : m_url(url),
      m_protocol(ProtocolOf(url.GetScheme())),
      m_connectionMode(ConnectionModeOf(m_protocol, passiveMode)),
      m_securityMode(SecurityModeOf(m_protocol, url.GetScheme(), url.GetPortAsNumber())),
      m_username(AnonymousUsername),
      m_password(AnonymousPassword),
      m_testTimeout(DefaultTimeoutSeconds),
      m_maxDownloadBytes(DefaultMaxDownloadBytes),
      m_uploadSizeByteCount(DefaultUploadSizeBytes)
{
    // Runs before the path check, which then reads the rebuilt URL.
    TransformUrlComponents();
    if (m_url.GetAbsolutePath().empty())
    {
        throw XBrokenInvariantsError("URL must contain an absolute path for the FTP test session policy.");
    }
    // Connect is always in the set, so even a policy given no other operations has one.
    m_operationsToPerform.insert(FtpTestOperation::Connect);
}

void FtpTestSessionPolicy::TransformUrlComponents()
{
    std::string port = m_url.GetPortAsString();
    if (port.empty())
    {
        port = DefaultPortOf(m_protocol, m_url.GetScheme());
    }
    // Only the scheme, host, port and path are carried into the rebuilt URL.
    m_url = QelLibrary::Networking::UrlComponents(m_url.GetScheme(), m_url.GetHost(), port,
                                                  m_url.GetAbsolutePath());
}

void FtpTestSessionPolicy::SetTestTimeout(Seconds timeout)
{
    // An unset duration would make the timeout unreadable later, in the middle of a test.
    if (!timeout)
    {
        throw XBrokenInvariantsError("Test timeout must be a valid duration.");
    }
    m_testTimeout = timeout;
}

void FtpTestSessionPolicy::SetProxyBypassList(const QelLibrary::Proxy::BypassList& bypassList)
{
    // Skips the copy when handed its own member.
    if (&bypassList != &m_proxyBypassList)
    {
        m_proxyBypassList = bypassList;
    }
}

void FtpTestSessionPolicy::SetExpectedHostKeys(const QelLibrary::Crypto::ExpectedHostKeys& expected)
{
    // Unconfigured keys are accepted for any protocol, so clearing them never throws.
    if (expected.IsConfigured() && m_protocol != FtpTestProtocol::SFTP)
    {
        throw XBrokenInvariantsError("Expected host key fingerprints apply to SFTP (kq-sftp) only.");
    }
    m_expectedHostKeys = expected;
}

void FtpTestSessionPolicy::SetPinnedPublicKeys(const PinnedPublicKeys& pins)
{
    // Same rule as for the host keys, but pins are allowed only for FTPS.
    if (pins.IsConfigured() && m_protocol != FtpTestProtocol::FTPS)
    {
        throw XBrokenInvariantsError("Pinned public keys apply to FTPS (kq-ftps) only.");
    }
    m_pinnedPublicKeys = pins;
}

std::ostream& operator<<(std::ostream& stream, const FtpTestSessionPolicy& policy)
{
    // Composed apart and written in one piece so that the log line cannot be interleaved.
    std::ostringstream text;
    // Booleans are written as 1 or 0, since the stream has no boolalpha set.
    text << "Host: " << policy.GetHostname() << ", Port: " << policy.GetPortNumber()
         << ", File Path: " << policy.GetAbsoluteFilePath() << ", Test ID: " << policy.GetTestId()
         << ", Timeout(s): " << policy.GetTestTimeout().GetValue()
         << ", Unsecured Mode Enabled: " << policy.IsUnsecuredModeEnabled();
    WriteCredentials(text, policy);
    WritePrivateKey(text, policy.GetPrivateKey());
    text << ", Proxy URL: " << DisplayedProxyUrl(policy)
         << ", Proxy Bypass List: " << policy.GetProxyBypassList().ToString()
         << ", Proxy Bypassed: " << policy.IsProxyBypassed()
         << ", Max Download Bytes: " << policy.GetMaxDownloadBytes()
         << ", IPv6 Enabled: " << policy.IsIpv6Enabled()
         << ", Debug Mode Enabled: " << policy.IsDebugModeEnabled()
         << ", SSL Errors Ignored: " << policy.IsSslErrorsIgnored()
         << ", FTP Test Protocol: " << FtpTestEnumToString(policy.GetProtocol())
         << ", Connection Mode: " << FtpTestEnumToString(policy.GetFtpConnectionMode())
         << ", FTPS Security Mode: " << FtpTestEnumToString(policy.GetFtpsSecurityMode());
    WriteOperations(text, policy.GetOperationsToPerform());
    text << ", Upload Size (Bytes): " << policy.GetUploadSizeByteCount();
    if (policy.GetExpectedHostKeys().IsConfigured())
    {
        text << ", Host Key Fingerprints: " << policy.GetExpectedHostKeys().ToString();
    }
    if (policy.GetPinnedPublicKeys().IsConfigured())
    {
        // Pins are shown in their curl option form.
        text << ", Pinned Public Keys: " << policy.GetPinnedPublicKeys().ToCurlOption();
    }
    stream << text.str();
    return stream;
}
}  // namespace Ftp
