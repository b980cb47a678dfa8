/*
 * Turns an OpenSSL leaf certificate into report fields: the expiry as ISO 8601 text, the days left
 * counted from the run start, the RFC 2253 subject and issuer, the SHA-256 of the DER, and a
 * sha256// base64 public-key pin. It also verifies a leaf and its chain against a store, the way a
 * TLS client checks a server. When OpenSSL fails, each helper returns an empty text or false, so a
 * report can hold empty fields instead of failing as a whole. OpenSSL objects are held by
 * unique_ptr together with their free functions.
 */
#include "Ftp/Curl/TlsCertificateReader.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <vector>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/Crypto/Sha256.h"

namespace Ftp::Curl
{
namespace
{
using BioPointer = std::unique_ptr<BIO, decltype(&BIO_free)>;
using StoreContextPointer = std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)>;

std::string Rfc2253(const X509_NAME* name)
{
    BioPointer bio(BIO_new(BIO_s_mem()), &BIO_free);
    // When the BIO or the print fails, the name is left empty rather than partly written.
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253) < 0)
    {
        return {};
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The memory BIO's data is not NUL-terminated, so the copy is bounded by the returned size.
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool ToTimePoint(const ASN1_TIME* time, std::chrono::system_clock::time_point& point)
{
    std::tm parts{};
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1)
    {
        return false;
    }
    // ASN1_TIME_to_tm fills UTC fields, so timegm converts them without applying the local time
    // zone, as mktime would.
    point = std::chrono::system_clock::from_time_t(timegm(&parts));
    return true;
}

std::string Iso8601(std::chrono::system_clock::time_point point)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(point);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    // The output is 20 characters for a four-digit year, well inside the 32-byte buffer.
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string DerSha256Hex(X509& certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(&certificate, EVP_sha256(), digest, &length) != 1)
    {
        return {};
    }
    return QelLibrary::Crypto::LowerHex(digest, length);
}

std::string PublicKeyPin(X509& certificate)
{
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_PUBKEY allocates the SubjectPublicKeyInfo DER itself. That DER is
    // what libcurl's sha256// pin form hashes.
    const int length = i2d_PUBKEY(X509_get0_pubkey(&certificate), &der);
    if (length <= 0)
    {
        return {};
    }
    const QelLibrary::Crypto::Sha256Hash hash =
        QelLibrary::Crypto::Sha256Of(std::string_view(reinterpret_cast<const char*>(der), length));
    // The DER is freed only after hashing. The early return above has a non-positive length, so
    // nothing was encoded.
    OPENSSL_free(der);
    std::string base64;
    QelLibrary::Crypto::Base64Codec::Encode(std::vector<unsigned char>(hash.begin(), hash.end()), base64);
    return "sha256//" + base64;
}

std::string Unbracketed(const std::string& host)
{
    // "[::1]" becomes "::1". "[]" is kept, since its size is not above 2.
    return host.size() > 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2)
                                                                        : host;
}

bool IsAddressLiteral(const std::string& host)
{
    unsigned char address[sizeof(in6_addr)];
    // The buffer is sized for IPv6, the larger of the two address forms.
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}
}  // namespace

int64_t WholeDaysBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to)
{
    constexpr int64_t kSecondsPerDay = 86400;
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(to - from).count();
    // Negative spans round toward minus infinity. At -1 second the result is -((1 + 86399) /
    // 86400) = -1, and exactly -86400 seconds also gives -1.
    return seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

TlsCertificateReport ReadTlsCertificate(X509& leaf, int verifyError,
                                        std::chrono::system_clock::time_point runStart)
{
    TlsCertificateReport report;
    std::chrono::system_clock::time_point notAfter;
    // Without a readable expiry date, notAfter and daysLeft keep their default values.
    if (ToTimePoint(X509_get0_notAfter(&leaf), notAfter))
    {
        report.notAfter = Iso8601(notAfter);
        report.daysLeft = WholeDaysBetween(runStart, notAfter);
    }
    report.subject = Rfc2253(X509_get_subject_name(&leaf));
    report.issuer = Rfc2253(X509_get_issuer_name(&leaf));
    report.sha256Fingerprint = DerSha256Hex(leaf);
    report.verifyResult = X509_verify_cert_error_string(verifyError);
    report.publicKeyPin = PublicKeyPin(leaf);
    return report;
}

int VerifyServerCertificate(X509_STORE& store, X509& leaf, STACK_OF(X509) * chain, const std::string& host)
{
    StoreContextPointer context(X509_STORE_CTX_new(), &X509_STORE_CTX_free);
    if (!context || X509_STORE_CTX_init(context.get(), &store, &leaf, chain) != 1)
    {
        // Setup failures map to X509_V_ERR_UNSPECIFIED, so the caller always receives an X509_V_
        // code.
        return X509_V_ERR_UNSPECIFIED;
    }
    // What libssl checks for a client: the server purpose, and the name the client asked for.
    X509_STORE_CTX_set_default(context.get(), "ssl_server");
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
    const std::string name = Unbracketed(host);
    // An address literal must match an IP entry of the certificate, and a name must match its DNS
    // names. Flags of 0 keep OpenSSL's default host matching.
    const int named = IsAddressLiteral(name) ? X509_VERIFY_PARAM_set1_ip_asc(parameters, name.c_str())
                                             : X509_VERIFY_PARAM_set1_host(parameters, name.c_str(), 0);
    if (named != 1)
    {
        return X509_V_ERR_UNSPECIFIED;
    }
    const int verified = X509_verify_cert(context.get());
    const int error = X509_STORE_CTX_get_error(context.get());
    if (verified == 1)
    {
        return X509_V_OK;
    }
    // A failed verify that left no error code is still reported as a failure, never as X509_V_OK.
    return error == X509_V_OK ? X509_V_ERR_UNSPECIFIED : error;
}
}  // namespace Ftp::Curl
