#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Ftp/TlsCertificateReport.h"
#include "QelLibrary/Crypto/SshHostKey.h"

#include "QelLibrary/QelDomain/Milliseconds.h"

namespace Ftp
{
// What one FTP test measured. Durations start unset and stay so when their step never ran.
class FtpTestResult
{
public:
    using Milliseconds = QelLibrary::QelDomain::Milliseconds;

    const std::string& GetTestId() const { return m_testId; }
    void SetTestId(const std::string& testId) { m_testId = testId; }

    const std::string& GetHostName() const { return m_hostName; }
    void SetHostName(const std::string& hostName) { m_hostName = hostName; }

    const std::string& GetHostAddress() const { return m_hostAddress; }
    void SetHostAddress(const std::string& hostAddress) { m_hostAddress = hostAddress; }

    uint16_t GetPortNumber() const { return m_portNumber; }
    void SetPortNumber(uint16_t portNumber) { m_portNumber = portNumber; }

    Milliseconds GetDnsDuration() const { return m_dnsDuration; }
    void SetDnsDuration(Milliseconds duration) { m_dnsDuration = duration; }

    Milliseconds GetConnectDuration() const { return m_connectDuration; }
    void SetConnectDuration(Milliseconds duration) { m_connectDuration = duration; }

    Milliseconds GetSslDuration() const { return m_sslDuration; }
    void SetSslDuration(Milliseconds duration) { m_sslDuration = duration; }

    // Greeting, credentials and the first query, after the TCP connection or, with TLS, its negotiation.
    Milliseconds GetLoginDuration() const { return m_loginDuration; }
    void SetLoginDuration(Milliseconds duration) { m_loginDuration = duration; }

    Milliseconds GetUploadDuration() const { return m_uploadDuration; }
    void SetUploadDuration(Milliseconds duration) { m_uploadDuration = duration; }

    Milliseconds GetFileSizeRetrievalDuration() const { return m_fileSizeRetrievalDuration; }
    void SetFileSizeRetrievalDuration(Milliseconds duration) { m_fileSizeRetrievalDuration = duration; }

    Milliseconds GetDownloadDuration() const { return m_downloadDuration; }
    void SetDownloadDuration(Milliseconds duration) { m_downloadDuration = duration; }

    Milliseconds GetDeleteDuration() const { return m_deleteDuration; }
    void SetDeleteDuration(Milliseconds duration) { m_deleteDuration = duration; }

    uint64_t GetFileSizeBytes() const { return m_fileSizeBytes; }
    void SetFileSizeBytes(uint64_t bytes) { m_fileSizeBytes = bytes; }

    uint64_t GetUploadSizeBytes() const { return m_uploadSizeBytes; }
    void SetUploadSizeBytes(uint64_t bytes) { m_uploadSizeBytes = bytes; }

    uint64_t GetDownloadSizeBytes() const { return m_downloadSizeBytes; }
    void SetDownloadSizeBytes(uint64_t bytes) { m_downloadSizeBytes = bytes; }

    // The method that logged in over SFTP ("publickey" or "password"); empty when none did, and for FTP.
    const std::string& GetAuthenticationMethod() const { return m_authenticationMethod; }
    void SetAuthenticationMethod(const std::string& method) { m_authenticationMethod = method; }

    // The SFTP server's host key, once the key exchange finished.
    const std::optional<QelLibrary::Crypto::SshHostKey>& GetHostKey() const { return m_hostKey; }
    void SetHostKey(const QelLibrary::Crypto::SshHostKey& key) { m_hostKey = key; }

    // The FTPS server's certificate, once a TLS handshake presented one.
    const std::optional<TlsCertificateReport>& GetTlsCertificate() const { return m_tlsCertificate; }
    void SetTlsCertificate(const TlsCertificateReport& report) { m_tlsCertificate = report; }

    // The first error recorded is the one reported; later ones are kept at the end of the details.
    void SetError(const std::string& error);
    void AppendErrorDetails(const std::string& details) { m_errorDetails += details; }
    const std::string& GetError() const { return m_error; }
    const std::string& GetErrorDetails() const { return m_errorDetails; }
    bool HasError() const { return !m_error.empty(); }

private:
    std::string m_testId;
    std::string m_hostName;
    std::string m_hostAddress;
    uint16_t m_portNumber = 0;
    Milliseconds m_dnsDuration;
    Milliseconds m_connectDuration;
    Milliseconds m_sslDuration;
    Milliseconds m_loginDuration;
    Milliseconds m_uploadDuration;
    Milliseconds m_fileSizeRetrievalDuration;
    Milliseconds m_downloadDuration;
    Milliseconds m_deleteDuration;
    uint64_t m_fileSizeBytes = 0;
    uint64_t m_uploadSizeBytes = 0;
    uint64_t m_downloadSizeBytes = 0;
    std::string m_authenticationMethod;
    std::optional<QelLibrary::Crypto::SshHostKey> m_hostKey;
    std::optional<TlsCertificateReport> m_tlsCertificate;
    std::string m_error;
    std::string m_errorDetails;
};
}  // namespace Ftp
