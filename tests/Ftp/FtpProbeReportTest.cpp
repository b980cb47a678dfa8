#include "Ftp/FtpProbeReport.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Ftp/FtpTestResultSerializer.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "QelLibrary/Reporting/NagiosStatusFormatter.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"
#include "TestSupport/NagiosStatusLine.h"
#include "TestSupport/ResultFigures.h"

namespace
{
using Ftp::FtpTestResult;
using Ftp::FtpTestSessionPolicy;
using QelLibrary::QelDomain::Milliseconds;

FtpTestSessionPolicy Policy(const std::string& url)
{
    std::unique_ptr<QelLibrary::Networking::UrlComponents> components;
    QelLibrary::Networking::UrlComponentsFactory().Create(url, components);
    FtpTestSessionPolicy policy(*components, true);
    policy.SetUsername("Operator");
    policy.SetPassword("s3cret-pass");
    policy.SetProxyPassword("proxy-pw");
    return policy;
}

nlohmann::json MetricDataOf(const FtpTestResult& result)
{
    Ftp::FtpTestResultSerializer serializer(
        std::make_shared<QelLibrary::Serialization::NlohmannJsonWrapperFactory>());
    return nlohmann::json::parse(serializer.SerializeToJson(
        result))["MonitorResults"][0]["StepResults"][0]["Metrics"][0]["MetricData"];
}

FtpTestResult EveryOperation()
{
    FtpTestResult result;
    result.SetDnsDuration(Milliseconds(2));
    result.SetConnectDuration(Milliseconds(3));
    result.SetSslDuration(Milliseconds(41));
    result.SetLoginDuration(Milliseconds(120));
    result.SetUploadDuration(Milliseconds(15));
    result.SetUploadSizeBytes(10000);
    result.SetFileSizeRetrievalDuration(Milliseconds(0));
    result.SetFileSizeBytes(10000);
    result.SetDownloadDuration(Milliseconds(1007));
    result.SetDownloadSizeBytes(9999);
    result.SetDeleteDuration(Milliseconds(4));
    return result;
}

FtpTestResult FailedLogin()
{
    FtpTestResult result;
    result.SetDnsDuration(Milliseconds(0));
    result.SetConnectDuration(Milliseconds(1));
    result.SetLoginDuration(Milliseconds(3002));
    result.SetError("kq-ftp.results.error.command-failure.authentication");
    result.AppendErrorDetails("Login denied; FTP response code: 530");
    return result;
}

FtpTestResult ResolutionFailed()
{
    FtpTestResult result;
    result.SetError("common.results.error.dns-resolution-failure");
    return result;
}

// The status line's figures are the document's: the same members, the same numbers, nothing more.
TEST(FtpProbeReportTest, StatusLineCarriesExactlyTheFiguresOfTheDocument)
{
    struct Case
    {
        std::string name;
        FtpTestResult result;
        std::string url;
        std::string service;
    };
    const std::vector<Case> cases = {
        {"ftps, every operation", EveryOperation(), "kq-ftps://ftp.example:2121/up/f", "FTPS"},
        {"ftp, failed login", FailedLogin(), "kq-ftp://ftp.example/up/f", "FTP"},
        {"sftp, nothing measured", ResolutionFailed(), "kq-sftp://ftp.example/up/f", "SFTP"},
    };
    for (const Case& c : cases)
    {
        const auto report = Ftp::MakeFtpProbeReport(c.result, Policy(c.url));
        const auto output = QelLibrary::Reporting::FormatNagiosStatus(report, {});
        const auto line = TestSupport::ParseNagiosStatusLine(output.text);
        ASSERT_TRUE(line) << c.name << ": " << output.text;
        EXPECT_EQ(line->service, c.service) << c.name;
        EXPECT_EQ(line->Values(), TestSupport::FiguresOfDocument(MetricDataOf(c.result)).PerformanceData())
            << c.name << ": " << output.text;
    }
}

TEST(FtpProbeReportTest, DetailsHoldingAnyCredentialAreMasked)
{
    for (const char* details :
         {"530 user operator unknown", "PASS S3CRET-PASS refused", "407 proxy-pw rejected by proxy"})
    {
        FtpTestResult result;
        result.SetError("kq-ftp.results.error.command-failure.authentication");
        result.AppendErrorDetails(details);
        const auto report = Ftp::MakeFtpProbeReport(result, Policy("kq-ftp://h/f"));
        EXPECT_EQ(report.errorDetails, ">>MASKED<<") << details;
    }
}
}  // namespace
