/*
 * Defines the metric member names of the FTP result document by joining fixed prefixes with a
 * suffix for each metric. Operation metrics sit directly under the metrics prefix, TLS session
 * values under its tls. branch and certificate values one level deeper; for example
 * TlsCertificateNotAfter becomes kq-ftp.results.metrics.tls.certificate.not-after.
 */
#include "Ftp/FtpTestResultKeys.h"

namespace Ftp
{
namespace
{
// The prefixes must stay defined above the keys: namespace-scope objects in one file are
// initialized in definition order, so a key built from a prefix defined later would read that
// prefix before it is constructed.
const std::string MetricsPrefix = "kq-ftp.results.metrics.";
const std::string TlsPrefix = MetricsPrefix + "tls.";
const std::string CertificatePrefix = TlsPrefix + "certificate.";
}  // namespace

const std::string FtpTestResultKeys::LoginDurationMs = MetricsPrefix + "login-time.ms";
const std::string FtpTestResultKeys::UploadDurationMs = MetricsPrefix + "upload-time.ms";
const std::string FtpTestResultKeys::DownloadDurationMs = MetricsPrefix + "download-time.ms";
const std::string FtpTestResultKeys::GetFileSizeDurationMs = MetricsPrefix + "file-size-time.ms";
const std::string FtpTestResultKeys::DeleteDurationMs = MetricsPrefix + "delete-time.ms";
const std::string FtpTestResultKeys::FileSizeFromGetOperation = MetricsPrefix + "file-size.number";
const std::string FtpTestResultKeys::UploadedBytesCount = MetricsPrefix + "upload-size.number";
const std::string FtpTestResultKeys::DownloadedBytesCount = MetricsPrefix + "download-size.number";
const std::string FtpTestResultKeys::AuthenticationMethod = MetricsPrefix + "authentication-method";
const std::string FtpTestResultKeys::HostFingerprintHexEncoded =
    MetricsPrefix + "host-fingerprint.hex-encoded";
const std::string FtpTestResultKeys::HostKeyType = MetricsPrefix + "host-key-type";
const std::string FtpTestResultKeys::TlsCertificateNotAfter = CertificatePrefix + "not-after";
const std::string FtpTestResultKeys::TlsCertificateDaysLeftNumber = CertificatePrefix + "days-left.number";
const std::string FtpTestResultKeys::TlsCertificateSubject = CertificatePrefix + "subject";
const std::string FtpTestResultKeys::TlsCertificateIssuer = CertificatePrefix + "issuer";
const std::string FtpTestResultKeys::TlsCertificateSha256FingerprintHexEncoded =
    CertificatePrefix + "sha256-fingerprint.hex-encoded";
const std::string FtpTestResultKeys::TlsCertificateVerifyResult = CertificatePrefix + "verify-result";
// Version and cipher belong to the TLS session rather than the certificate, so they take the
// shorter prefix, giving kq-ftp.results.metrics.tls.version.
const std::string FtpTestResultKeys::TlsVersion = TlsPrefix + "version";
const std::string FtpTestResultKeys::TlsCipher = TlsPrefix + "cipher";
}  // namespace Ftp
