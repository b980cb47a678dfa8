#include "Ftp/Curl/TlsCertificateReader.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using Ftp::Curl::ReadTlsCertificate;
using Ftp::Curl::VerifyServerCertificate;
using Ftp::Curl::WholeDaysBetween;
using Ftp::Curl::X509ChainPointer;
using Ftp::Curl::X509Pointer;
using Ftp::Curl::X509StorePointer;
using Clock = std::chrono::system_clock;

namespace
{
using KeyPointer = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// 2027-03-01T12:00:00Z.
const Clock::time_point kNotAfter = Clock::from_time_t(1803902400);

KeyPointer NewKey()
{
    return KeyPointer(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

void AddExtension(X509& certificate, X509& issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, &issuer, &certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    ASSERT_NE(extension, nullptr) << value;
    X509_add_ext(&certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `commonName` (organisation "QEL Test"), valid from a month ago until `notAfter`, signed
// by `issuer` or by itself.
X509Pointer Issue(EVP_PKEY& key, const std::string& commonName, const std::string& subjectAltNames,
                  Clock::time_point notAfter, X509* issuer, EVP_PKEY* issuerKey, bool authority)
{
    X509Pointer certificate(X509_new());
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 7);
    const std::time_t end = Clock::to_time_t(notAfter);
    ASN1_TIME_set(X509_getm_notBefore(certificate.get()), Clock::to_time_t(Clock::now()) - 30 * 86400);
    ASN1_TIME_set(X509_getm_notAfter(certificate.get()), end);
    X509_set_pubkey(certificate.get(), &key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("QEL Test"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    AddExtension(*certificate, *signer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "CA:FALSE");
    if (!subjectAltNames.empty())
    {
        AddExtension(*certificate, *signer, NID_subject_alt_name, subjectAltNames);
    }
    X509_sign(certificate.get(), issuerKey != nullptr ? issuerKey : &key, EVP_sha256());
    return certificate;
}

// A test authority trusted by the store, and server certificates it signs.
class TlsCertificateReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_authority = Issue(*m_authorityKey, "QEL Test CA", "", Clock::now() + std::chrono::hours(24 * 365),
                            nullptr, nullptr, true);
        X509_STORE_add_cert(m_store.get(), m_authority.get());
    }

    X509Pointer Server(const std::string& altNames, Clock::time_point notAfter)
    {
        return Issue(*m_serverKey, "server.qel.test", altNames, notAfter, m_authority.get(),
                     m_authorityKey.get(), false);
    }

    int Verify(X509& leaf, const std::string& host)
    {
        X509ChainPointer chain(sk_X509_new_null());
        return VerifyServerCertificate(*m_store, leaf, chain.get(), host);
    }

    KeyPointer m_authorityKey = NewKey();
    KeyPointer m_serverKey = NewKey();
    X509Pointer m_authority;
    X509StorePointer m_store{X509_STORE_new()};
};

TEST_F(TlsCertificateReaderTest, VerificationNamesOpenSslsReasonWithTheHostCheckIncluded)
{
    const Clock::time_point future = Clock::now() + std::chrono::hours(48);
    const Clock::time_point past = Clock::now() - std::chrono::hours(1);
    const std::string names = "DNS:server.qel.test,IP:127.0.0.1,IP:::1";
    const X509Pointer valid = Server(names, future);
    const X509Pointer expired = Server(names, past);
    const X509Pointer otherHost = Server("DNS:other.qel.test", future);
    KeyPointer ownKey = NewKey();
    const X509Pointer selfSigned = Issue(*ownKey, "server.qel.test", names, future, nullptr, nullptr, false);
    struct Case
    {
        X509* leaf;
        std::string host;
        std::string result;
    };
    const std::vector<Case> cases = {
        {valid.get(), "server.qel.test", "ok"},
        {valid.get(), "127.0.0.1", "ok"},
        {valid.get(), "[::1]", "ok"},
        {valid.get(), "::1", "ok"},
        {valid.get(), "elsewhere.qel.test", "hostname mismatch"},
        {valid.get(), "127.0.0.2", "IP address mismatch"},
        {expired.get(), "server.qel.test", "certificate has expired"},
        {otherHost.get(), "127.0.0.1", "IP address mismatch"},
        {otherHost.get(), "server.qel.test", "hostname mismatch"},
        {selfSigned.get(), "server.qel.test", "self-signed certificate"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(X509_verify_cert_error_string(Verify(*c.leaf, c.host)), c.result) << c.host;
    }
}

TEST_F(TlsCertificateReaderTest, ReportCarriesDatesNamesAndHashes)
{
    const X509Pointer leaf = Server("DNS:server.qel.test", kNotAfter);
    const Ftp::TlsCertificateReport report =
        ReadTlsCertificate(*leaf, X509_V_ERR_CERT_HAS_EXPIRED, kNotAfter - std::chrono::hours(36));
    EXPECT_EQ(report.notAfter, "2027-03-01T12:00:00Z");
    EXPECT_EQ(report.daysLeft, 1);
    EXPECT_EQ(report.subject, "CN=server.qel.test,O=QEL Test");
    EXPECT_EQ(report.issuer, "CN=QEL Test CA,O=QEL Test");
    EXPECT_EQ(report.verifyResult, "certificate has expired");
    EXPECT_EQ(report.sha256Fingerprint.size(), 64u);
    EXPECT_EQ(report.sha256Fingerprint.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(report.publicKeyPin.rfind("sha256//", 0), 0u);
    EXPECT_EQ(report.publicKeyPin.size(), 8u + 44u);
    EXPECT_TRUE(report.tlsVersion.empty());

    // The key is what a pin names: another certificate for the same key has the same pin.
    const X509Pointer renewed = Server("DNS:renewed.qel.test", kNotAfter + std::chrono::hours(24));
    const Ftp::TlsCertificateReport renewedReport = ReadTlsCertificate(*renewed, X509_V_OK, kNotAfter);
    EXPECT_EQ(renewedReport.publicKeyPin, report.publicKeyPin);
    EXPECT_NE(renewedReport.sha256Fingerprint, report.sha256Fingerprint);
    EXPECT_EQ(renewedReport.verifyResult, "ok");
}

TEST(WholeDaysBetweenTest, RoundsDownOnBothSidesOfExpiry)
{
    using std::chrono::hours;
    using std::chrono::seconds;
    const Clock::time_point start = kNotAfter;
    EXPECT_EQ(WholeDaysBetween(start, start), 0);
    EXPECT_EQ(WholeDaysBetween(start, start + hours(23)), 0);
    EXPECT_EQ(WholeDaysBetween(start, start + hours(24)), 1);
    EXPECT_EQ(WholeDaysBetween(start, start + hours(24 * 90 - 1)), 89);
    EXPECT_EQ(WholeDaysBetween(start, start - seconds(1)), -1);
    EXPECT_EQ(WholeDaysBetween(start, start - hours(24)), -1);
    EXPECT_EQ(WholeDaysBetween(start, start - hours(25)), -2);
}
}  // namespace
