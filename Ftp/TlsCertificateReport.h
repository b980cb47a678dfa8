#pragma once

#include <cstdint>
#include <string>

namespace Ftp
{
// What the FTPS server presented in its TLS handshake: its leaf certificate and, once the handshake
// completed, the session's protocol version and cipher.
struct TlsCertificateReport
{
    std::string notAfter;  // UTC, "2027-03-01T12:00:00Z"
    int64_t daysLeft = 0;  // whole days from the run's start to notAfter, rounded down
    std::string subject;   // RFC 2253, one line
    std::string issuer;
    std::string sha256Fingerprint;  // of the DER certificate, lower-case hex
    std::string verifyResult;       // "ok", or OpenSSL's text for the failure (host name check included)
    std::string publicKeyPin;       // "sha256//" and the Base64 hash of the public key, as libcurl pins it
    std::string tlsVersion;         // "TLSv1.3"; empty when the handshake did not complete
    std::string tlsCipher;
};
}  // namespace Ftp
