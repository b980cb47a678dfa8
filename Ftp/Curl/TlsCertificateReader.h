#pragma once

#include <openssl/x509.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "Ftp/TlsCertificateReport.h"

// Reads a server certificate with OpenSSL for the result document, and verifies it as a client would.
namespace Ftp::Curl
{
struct X509Deleter
{
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(STACK_OF(X509) * chain) const { sk_X509_pop_free(chain, X509_free); }
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using X509Pointer = std::unique_ptr<X509, X509Deleter>;
using X509ChainPointer = std::unique_ptr<STACK_OF(X509), X509Deleter>;
using X509StorePointer = std::unique_ptr<X509_STORE, X509Deleter>;

// Dates, names, hashes of `leaf`; `verifyError` (an X509_V_ code) becomes the verify result text. TLS
// version and cipher are left to the caller.
TlsCertificateReport ReadTlsCertificate(X509& leaf, int verifyError,
                                        std::chrono::system_clock::time_point runStart);

// Verifies `leaf`, with the intermediate certificates the server sent, against `store` for a TLS server
// named `host` (a name, or an IPv4 or IPv6 literal, brackets allowed). Returns the X509_V_ code.
int VerifyServerCertificate(X509_STORE& store, X509& leaf, STACK_OF(X509) * chain, const std::string& host);

// Whole days from `from` to `to`, rounded down: one second past expiry is day -1.
int64_t WholeDaysBetween(std::chrono::system_clock::time_point from,
                         std::chrono::system_clock::time_point to);
}  // namespace Ftp::Curl
