#pragma once

#include <string>

namespace Ftp
{
// Metric members of the FTP result document beside the common ones. The values are an external interface.
class FtpTestResultKeys
{
public:
    static const std::string LoginDurationMs;
    static const std::string UploadDurationMs;
    static const std::string DownloadDurationMs;
    static const std::string GetFileSizeDurationMs;
    static const std::string DeleteDurationMs;
    static const std::string FileSizeFromGetOperation;
    static const std::string UploadedBytesCount;
    static const std::string DownloadedBytesCount;
    // "publickey" or "password": the method that logged in over SFTP.
    static const std::string AuthenticationMethod;
    static const std::string HostFingerprintHexEncoded;
    static const std::string HostKeyType;
    static const std::string TlsCertificateNotAfter;
    static const std::string TlsCertificateDaysLeftNumber;
    static const std::string TlsCertificateSubject;
    static const std::string TlsCertificateIssuer;
    static const std::string TlsCertificateSha256FingerprintHexEncoded;
    static const std::string TlsCertificateVerifyResult;
    static const std::string TlsVersion;
    static const std::string TlsCipher;
};
}  // namespace Ftp
