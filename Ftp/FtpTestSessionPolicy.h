#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_set>

#include "Ftp/FtpProxyUrl.h"
#include "Ftp/FtpTestEnums.h"
#include "Ftp/PinnedPublicKeys.h"
#include "QelLibrary/Crypto/ExpectedHostKeys.h"
#include "QelLibrary/Crypto/PrivateKey.h"
#include "QelLibrary/Networking/UrlComponents.h"
#include "QelLibrary/Proxy/BypassList.h"
#include "QelLibrary/QelDomain/Seconds.h"
#include "QelLibrary/QelDomain/SensitiveString.h"
#include "QelLibrary/Reporting/OutputSettings.h"

namespace Ftp
{
// Everything one FTP test needs to know, validated: target, protocol and mode, credentials, proxy, limits and
// the operations to run. Credentials are wiped when replaced or destroyed.
class FtpTestSessionPolicy
{
public:
    using SensitiveString = QelLibrary::QelDomain::SensitiveString;
    using Seconds = QelLibrary::QelDomain::Seconds;

    // Throws XBrokenInvariantsError for an unknown scheme, port 990 without kq-ftps, or a URL without path.
    FtpTestSessionPolicy(const QelLibrary::Networking::UrlComponents& url, bool passiveMode);

    const std::string& GetHostname() const { return m_url.GetHost(); }
    uint16_t GetPortNumber() const { return m_url.GetPortAsNumber(); }
    const std::string& GetAbsoluteFilePath() const { return m_url.GetAbsolutePath(); }
    FtpTestProtocol GetProtocol() const { return m_protocol; }
    FtpConnectionMode GetFtpConnectionMode() const { return m_connectionMode; }
    FtpsSecurityMode GetFtpsSecurityMode() const { return m_securityMode; }

    const std::string& GetTestId() const { return m_testId; }
    void SetTestId(const std::string& testId) { m_testId = testId; }

    // As the user gave it: 0 (no limit) is kept, and the run's Deadline alone translates it.
    const Seconds& GetTestTimeout() const { return m_testTimeout; }
    void SetTestTimeout(Seconds timeout);

    const SensitiveString& GetUsername() const { return m_username; }
    void SetUsername(const std::string& username) { m_username = SensitiveString(username); }
    const SensitiveString& GetPassword() const { return m_password; }
    void SetPassword(const std::string& password) { m_password = SensitiveString(password); }

    // SFTP only; not given when the test logs in by password only.
    const QelLibrary::Crypto::PrivateKey& GetPrivateKey() const { return m_privateKey; }
    void SetPrivateKey(const QelLibrary::Crypto::PrivateKey& key) { m_privateKey = key; }

    uint64_t GetMaxDownloadBytes() const { return m_maxDownloadBytes; }
    void SetMaxDownloadBytes(uint64_t bytes) { m_maxDownloadBytes = bytes; }

    bool IsIpv6Enabled() const { return m_ipv6Enabled; }
    void SetIpv6ModeStatus(bool enabled) { m_ipv6Enabled = enabled; }
    bool IsDebugModeEnabled() const { return m_debugModeEnabled; }
    void SetDebugModeStatus(bool enabled) { m_debugModeEnabled = enabled; }
    bool IsUnsecuredModeEnabled() const { return m_unsecuredModeEnabled; }
    void SetUnsecuredModeStatus(bool enabled) { m_unsecuredModeEnabled = enabled; }
    bool IsSslErrorsIgnored() const { return m_sslErrorsIgnored; }
    void SetIgnoreSslErrors(bool ignored) { m_sslErrorsIgnored = ignored; }

    uint64_t GetUploadSizeByteCount() const { return m_uploadSizeByteCount; }
    void SetUploadSizeByteCount(uint64_t bytes) { m_uploadSizeByteCount = bytes; }

    // The proxy setting exactly as supplied; empty when no proxy is configured.
    const std::string& GetProxyUrl() const { return m_proxyUrl.GetOriginalValue(); }
    // Validates the text first; the stored proxy stays as it was when the text is refused.
    void SetProxyUrl(const std::string& proxyUrl) { m_proxyUrl = FtpProxyUrl(proxyUrl); }
    const FtpProxyUrl& GetFtpProxyUrl() const { return m_proxyUrl; }

    const SensitiveString& GetProxyUsername() const { return m_proxyUsername; }
    void SetProxyUsername(const std::string& username) { m_proxyUsername = SensitiveString(username); }
    const SensitiveString& GetProxyPassword() const { return m_proxyPassword; }
    void SetProxyPassword(const std::string& password) { m_proxyPassword = SensitiveString(password); }

    const QelLibrary::Proxy::BypassList& GetProxyBypassList() const { return m_proxyBypassList; }
    void SetProxyBypassList(const QelLibrary::Proxy::BypassList& bypassList);
    bool IsProxyBypassed() const { return m_proxyBypassed; }
    void SetProxyBypassed(bool bypassed) { m_proxyBypassed = bypassed; }

    // Who the server must be: its SSH host key (SFTP) or TLS public key (FTPS). Unset, any server is
    // accepted. Throw XBrokenInvariantsError for any other protocol: a check that could not run must not
    // look like one that passed.
    const QelLibrary::Crypto::ExpectedHostKeys& GetExpectedHostKeys() const { return m_expectedHostKeys; }
    void SetExpectedHostKeys(const QelLibrary::Crypto::ExpectedHostKeys& expected);
    const PinnedPublicKeys& GetPinnedPublicKeys() const { return m_pinnedPublicKeys; }
    void SetPinnedPublicKeys(const PinnedPublicKeys& pins);

    const std::unordered_set<FtpTestOperation>& GetOperationsToPerform() const
    {
        return m_operationsToPerform;
    }
    void AddOperationToPerform(FtpTestOperation operation) { m_operationsToPerform.insert(operation); }

    const QelLibrary::Reporting::OutputSettings& GetOutputSettings() const { return m_outputSettings; }
    void SetOutputSettings(const QelLibrary::Reporting::OutputSettings& settings)
    {
        m_outputSettings = settings;
    }

private:
    void TransformUrlComponents();

    QelLibrary::Networking::UrlComponents m_url;
    FtpTestProtocol m_protocol = FtpTestProtocol::None;
    FtpConnectionMode m_connectionMode = FtpConnectionMode::None;
    FtpsSecurityMode m_securityMode = FtpsSecurityMode::None;
    std::string m_testId;
    SensitiveString m_username;
    SensitiveString m_password;
    QelLibrary::Crypto::PrivateKey m_privateKey;
    bool m_ipv6Enabled = false;
    Seconds m_testTimeout;
    uint64_t m_maxDownloadBytes = 0;
    FtpProxyUrl m_proxyUrl;
    QelLibrary::Proxy::BypassList m_proxyBypassList;
    bool m_proxyBypassed = false;
    SensitiveString m_proxyUsername;
    SensitiveString m_proxyPassword;
    std::unordered_set<FtpTestOperation> m_operationsToPerform;
    QelLibrary::Crypto::ExpectedHostKeys m_expectedHostKeys;
    PinnedPublicKeys m_pinnedPublicKeys;
    uint64_t m_uploadSizeByteCount = 0;
    bool m_sslErrorsIgnored = false;
    bool m_debugModeEnabled = false;
    bool m_unsecuredModeEnabled = false;
    QelLibrary::Reporting::OutputSettings m_outputSettings;
};

// The policy's one-line text form for the debug log; credentials appear only in unsecured mode.
std::ostream& operator<<(std::ostream& stream, const FtpTestSessionPolicy& policy);
}  // namespace Ftp
