#pragma once

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <chrono>
#include <optional>
#include <string>

#include "Ftp/Curl/TlsCertificateReader.h"
#include "Ftp/TlsCertificateReport.h"

namespace Ftp::Curl
{
// Catches the server certificate inside libcurl's TLS handshake (through its SSL context callback), also
// when the handshake fails on it, so that the report never depends on libcurl's texts. The verification of
// the handshake itself is left exactly as libcurl set it up. Only the first handshake is kept: that of the
// control connection. The probe must outlive every transfer it is installed on.
class CurlTlsCertificateProbe
{
public:
    // `host` is the name the client connects to, for the host name check of the report.
    CurlTlsCertificateProbe(std::string host, std::chrono::system_clock::time_point runStart);

    CurlTlsCertificateProbe(const CurlTlsCertificateProbe&) = delete;
    CurlTlsCertificateProbe& operator=(const CurlTlsCertificateProbe&) = delete;

    void Install(CURL* handle);

    // Nothing when no certificate was presented. Without verification in the handshake (errors ignored) the
    // handshake's trust store is empty, and the certificate is verified here against libcurl's CA
    // certificates (its hashed directory when it has one): after the timed transfer, so that its figures do
    // not change.
    std::optional<TlsCertificateReport> Report(CURL* handle) const;

private:
    static CURLcode OnSslContext(CURL* handle, void* sslContext, void* probe);
    static int OnVerify(X509_STORE_CTX* context, void* probe);
    static void OnInfo(const SSL* ssl, int where, int value);
    X509StorePointer LoadCurlTrustStore(CURL* handle) const;

    std::string m_host;
    std::chrono::system_clock::time_point m_runStart;
    X509Pointer m_leaf;
    X509ChainPointer m_chain;
    X509StorePointer m_handshakeStore;
    bool m_handshakeVerified = false;
    std::string m_tlsVersion;
    std::string m_tlsCipher;
};
}  // namespace Ftp::Curl
