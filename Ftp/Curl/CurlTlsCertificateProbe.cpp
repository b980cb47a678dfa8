#include "Ftp/Curl/CurlTlsCertificateProbe.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"

namespace Ftp::Curl
{
namespace
{
// Where an SSL context keeps its probe, for the info callback, which has no data argument of its own.
int ProbeIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

SSL* SslOf(X509_STORE_CTX* context)
{
    return static_cast<SSL*>(X509_STORE_CTX_get_ex_data(context, SSL_get_ex_data_X509_STORE_CTX_idx()));
}
}  // namespace

CurlTlsCertificateProbe::CurlTlsCertificateProbe(std::string host,
                                                 std::chrono::system_clock::time_point runStart)
    : m_host(std::move(host)), m_runStart(runStart)
{
}

void CurlTlsCertificateProbe::Install(CURL* handle)
{
    CurlSetOption(handle, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
    CurlSetOption(handle, CURLOPT_SSL_CTX_DATA, static_cast<void*>(this));
}

CURLcode CurlTlsCertificateProbe::OnSslContext(CURL*, void* sslContext, void* probe)
{
    auto* context = static_cast<SSL_CTX*>(sslContext);
    if (ProbeIndex() < 0 || SSL_CTX_set_ex_data(context, ProbeIndex(), probe) != 1)
    {
        // Without the report the transfer still runs as configured.
        return CURLE_OK;
    }
    SSL_CTX_set_cert_verify_callback(context, &OnVerify, probe);
    SSL_CTX_set_info_callback(context, &OnInfo);
    return CURLE_OK;
}

int CurlTlsCertificateProbe::OnVerify(X509_STORE_CTX* context, void* probe)
{
    auto& self = *static_cast<CurlTlsCertificateProbe*>(probe);
    X509* leaf = X509_STORE_CTX_get0_cert(context);
    if (!self.m_leaf && leaf != nullptr && X509_up_ref(leaf) == 1)
    {
        self.m_leaf.reset(leaf);
        if (STACK_OF(X509)* chain = X509_STORE_CTX_get0_untrusted(context))
        {
            self.m_chain.reset(X509_chain_up_ref(chain));
        }
        X509_STORE* store = X509_STORE_CTX_get0_store(context);
        if (store != nullptr && X509_STORE_up_ref(store) == 1)
        {
            self.m_handshakeStore.reset(store);
        }
        const SSL* ssl = SslOf(context);
        self.m_handshakeVerified = ssl != nullptr && (SSL_get_verify_mode(ssl) & SSL_VERIFY_PEER) != 0;
    }
    // What OpenSSL does without a callback: the handshake's own verification, unchanged.
    return X509_verify_cert(context);
}

void CurlTlsCertificateProbe::OnInfo(const SSL* ssl, int where, int)
{
    if ((where & SSL_CB_HANDSHAKE_DONE) == 0)
    {
        return;
    }
    auto* self =
        static_cast<CurlTlsCertificateProbe*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), ProbeIndex()));
    if (self == nullptr || !self->m_tlsVersion.empty())
    {
        return;
    }
    self->m_tlsVersion = SSL_get_version(ssl);
    if (const SSL_CIPHER* cipher = SSL_get_current_cipher(ssl))
    {
        self->m_tlsCipher = SSL_CIPHER_get_name(cipher);
    }
}

X509StorePointer CurlTlsCertificateProbe::LoadCurlTrustStore(CURL* handle) const
{
    X509StorePointer store(X509_STORE_new());
    if (!store)
    {
        return store;
    }
    char* file = nullptr;
    char* directory = nullptr;
    curl_easy_getinfo(handle, CURLINFO_CAINFO, &file);
    curl_easy_getinfo(handle, CURLINFO_CAPATH, &directory);
    // A hashed directory is read only for the issuers the chain names; a bundle is parsed whole, which takes
    // tens of milliseconds (seconds under a sanitizer) and is left for when there is no directory. A missing
    // one leaves the store without it; the report then says what OpenSSL says.
    if (directory != nullptr)
    {
        X509_STORE_load_path(store.get(), directory);
    }
    else if (file != nullptr)
    {
        X509_STORE_load_file(store.get(), file);
    }
    // libcurl reads OpenSSL's error queue for its own messages: nothing of this may stay there.
    ERR_clear_error();
    return store;
}

std::optional<TlsCertificateReport> CurlTlsCertificateProbe::Report(CURL* handle) const
{
    if (!m_leaf)
    {
        return std::nullopt;
    }
    const X509StorePointer ownStore =
        m_handshakeVerified && m_handshakeStore ? nullptr : LoadCurlTrustStore(handle);
    X509_STORE* store = ownStore ? ownStore.get() : m_handshakeStore.get();
    const int verifyError = store != nullptr ? VerifyServerCertificate(*store, *m_leaf, m_chain.get(), m_host)
                                             : X509_V_ERR_UNSPECIFIED;
    TlsCertificateReport report = ReadTlsCertificate(*m_leaf, verifyError, m_runStart);
    report.tlsVersion = m_tlsVersion;
    report.tlsCipher = m_tlsCipher;
    return report;
}
}  // namespace Ftp::Curl
