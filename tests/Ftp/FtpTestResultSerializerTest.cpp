#include <gtest/gtest.h>

#include <memory>

#include "Ftp/FtpTestErrorKeys.h"
#include "Ftp/FtpTestResultSerializer.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"

using Ftp::FtpTestResult;
using Ftp::FtpTestResultSerializer;
using QelLibrary::QelDomain::Milliseconds;

namespace
{
class FtpTestResultSerializerTest : public ::testing::Test
{
protected:
    std::string Serialize(const FtpTestResult& result) { return m_serializer.SerializeToJson(result); }

    // The document around the two objects that vary from run to run: error data and metric data.
    static std::string Document(const std::string& errorData, const std::string& metricData)
    {
        return R"({"MonitorResults":[{"OtherData":{},"StepResults":[{"Metrics":[{"MetricData":)" +
               metricData + R"(}],"OtherData":)" + errorData + R"(,"PageResults":{}}]}],"OtherData":{}})";
    }

private:
    FtpTestResultSerializer m_serializer{
        std::make_shared<QelLibrary::Serialization::NlohmannJsonWrapperFactory>()};
};
}  // namespace

TEST_F(FtpTestResultSerializerTest, EmptyResultGivesTheSkeletonWithAZeroTotal)
{
    EXPECT_EQ(
        Serialize(FtpTestResult()),
        R"({"MonitorResults":[{"OtherData":{},"StepResults":[{"Metrics":[{"MetricData":)"
        R"({"common.results.metrics.duration.ms":0}}],"OtherData":{},"PageResults":{}}]}],"OtherData":{}})");
}

// The login is written but left out of the total, which keeps the sum stored thresholds were set against.
TEST_F(FtpTestResultSerializerTest, SuccessfulRunWritesEveryMeasuredStepInKeyOrder)
{
    FtpTestResult result;
    result.SetTestId("ftps-test-7");
    result.SetHostName("ftp.example.com");
    result.SetHostAddress("192.0.2.10");
    result.SetPortNumber(21);
    result.SetDnsDuration(Milliseconds(3));
    result.SetConnectDuration(Milliseconds(20));
    result.SetSslDuration(Milliseconds(35));
    result.SetLoginDuration(Milliseconds(61));
    result.SetAuthenticationMethod("publickey");
    result.SetUploadDuration(Milliseconds(40));
    result.SetUploadSizeBytes(10000);
    result.SetDownloadDuration(Milliseconds(30));
    result.SetDownloadSizeBytes(10000);

    EXPECT_EQ(
        Serialize(result),
        Document("{}",
                 R"({"common.results.host.address":"192.0.2.10","common.results.host.address.port":21,)"
                 R"("common.results.host.name":"ftp.example.com","common.results.metrics.connect.ms":20,)"
                 R"("common.results.metrics.dns.ms":3,"common.results.metrics.duration.ms":128,)"
                 R"("common.results.metrics.ssl.ms":35,"common.test.test-id":"ftps-test-7",)"
                 R"("kq-ftp.results.metrics.authentication-method":"publickey",)"
                 R"("kq-ftp.results.metrics.download-size.number":10000,)"
                 R"("kq-ftp.results.metrics.download-time.ms":30,)"
                 R"("kq-ftp.results.metrics.login-time.ms":61,)"
                 R"("kq-ftp.results.metrics.upload-size.number":10000,)"
                 R"("kq-ftp.results.metrics.upload-time.ms":40})"));
}

TEST_F(FtpTestResultSerializerTest, FailedRunWritesTheErrorAndOnlyTheStepsThatRan)
{
    FtpTestResult result;
    result.SetTestId("ftp-test-9");
    result.SetHostName("files.example.com");
    result.SetHostAddress("2001:db8::5");
    result.SetPortNumber(2121);
    result.SetDnsDuration(Milliseconds(4));
    result.SetConnectDuration(Milliseconds(0));
    result.SetFileSizeRetrievalDuration(Milliseconds(12));
    result.SetFileSizeBytes(0);
    // The download never got a duration: neither its time nor its byte count may appear.
    result.SetDownloadSizeBytes(77);
    result.SetError(Ftp::FtpTestErrorKeys::DownloadFilePathNotFoundError);
    result.AppendErrorDetails("550 No such file. ");
    result.SetError(Ftp::FtpTestErrorKeys::DeleteFailureError);

    EXPECT_EQ(
        Serialize(result),
        Document(R"({"common.results.error-code":"kq-ftp.results.error.download.file-path-not-found",)"
                 R"("common.results.error-details":"550 No such file. kq-ftp.results.error.delete.failure"})",
                 R"({"common.results.host.address":"2001:db8::5","common.results.host.address.port":2121,)"
                 R"("common.results.host.name":"files.example.com","common.results.metrics.connect.ms":0,)"
                 R"("common.results.metrics.dns.ms":4,"common.results.metrics.duration.ms":16,)"
                 R"("common.test.test-id":"ftp-test-9",)"
                 R"("kq-ftp.results.metrics.file-size-time.ms":12,)"
                 R"("kq-ftp.results.metrics.file-size.number":0})"));
}

TEST_F(FtpTestResultSerializerTest, DeleteDurationCountsIntoTheTotalAndPortZeroIsLeftOut)
{
    FtpTestResult result;
    result.SetDeleteDuration(Milliseconds(9));
    result.SetUploadDuration(Milliseconds(2147483647));
    result.SetUploadSizeBytes(0);

    EXPECT_EQ(Serialize(result), Document("{}", R"({"common.results.metrics.duration.ms":2147483656,)"
                                                R"("kq-ftp.results.metrics.delete-time.ms":9,)"
                                                R"("kq-ftp.results.metrics.upload-size.number":0,)"
                                                R"("kq-ftp.results.metrics.upload-time.ms":2147483647})"));
}

// What the server showed is reported with a failed check too; an incomplete handshake has no version or
// cipher, and the total stays the sum of the durations.
TEST_F(FtpTestResultSerializerTest, ServerIdentityIsWrittenBesideTheErrorAndOutsideTheTotal)
{
    FtpTestResult sftp;
    sftp.SetHostKey(QelLibrary::Crypto::SshHostKey::FromBlob(std::string("\0\0\0\x0bssh-ed25519", 15)));
    sftp.SetError(Ftp::FtpTestErrorKeys::HostKeyMismatchError);
    sftp.AppendErrorDetails("mismatch");
    const std::string hex = sftp.GetHostKey()->fingerprint.ToHex();
    EXPECT_EQ(Serialize(sftp),
              Document(R"({"common.results.error-code":"kq-ftp.results.error.host-key-mismatch",)"
                       R"("common.results.error-details":"mismatch"})",
                       R"({"common.results.metrics.duration.ms":0,)"
                       R"("kq-ftp.results.metrics.host-fingerprint.hex-encoded":")" +
                           hex + R"(","kq-ftp.results.metrics.host-key-type":"ssh-ed25519"})"));

    FtpTestResult ftps;
    Ftp::TlsCertificateReport report;
    report.notAfter = "2027-03-01T12:00:00Z";
    report.daysLeft = -3;
    report.subject = "CN=a";
    report.issuer = "CN=b";
    report.sha256Fingerprint = hex;
    report.verifyResult = "certificate has expired";
    report.publicKeyPin = "sha256//not-in-the-document";
    ftps.SetTlsCertificate(report);
    ftps.SetSslDuration(Milliseconds(4));
    EXPECT_EQ(Serialize(ftps),
              Document("{}", R"({"common.results.metrics.duration.ms":4,"common.results.metrics.ssl.ms":4,)"
                             R"("kq-ftp.results.metrics.tls.certificate.days-left.number":-3,)"
                             R"("kq-ftp.results.metrics.tls.certificate.issuer":"CN=b",)"
                             R"("kq-ftp.results.metrics.tls.certificate.not-after":"2027-03-01T12:00:00Z",)"
                             R"("kq-ftp.results.metrics.tls.certificate.sha256-fingerprint.hex-encoded":")" +
                                 hex +
                                 R"(","kq-ftp.results.metrics.tls.certificate.subject":"CN=a",)"
                                 R"("kq-ftp.results.metrics.tls.certificate.verify-result":)"
                                 R"("certificate has expired"})"));
}
