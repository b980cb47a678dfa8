/*
 * Checks the report MakeSshProbeReport builds from an SSH result and a login policy, as rendered
 * into a Nagios status line. The performance data on that line must match the figures in the JSON
 * document the serializer writes for the same result. Command output must never appear on the
 * line. Error details that contain one of the policy's credentials must be masked. Authenticated
 * and WithCommands build results with fixed durations for these checks.
 */
#include "Ssh/SshProbeReport.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "QelLibrary/Reporting/NagiosStatusFormatter.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"
#include "Ssh/SshTestResultSerializer.h"
#include "TestSupport/NagiosStatusLine.h"
#include "TestSupport/ResultFigures.h"

namespace
{
using QelLibrary::QelDomain::Milliseconds;
using Ssh::SshTestResult;
using Ssh::SshTestSessionPolicy;

SshTestSessionPolicy Policy()
{
    SshTestSessionPolicy policy;
    policy.SetHostName("server.test");
    policy.SetUsername("operator");
    policy.SetPassword("s3cret-pass");
    return policy;
}

nlohmann::json MetricDataOf(const SshTestResult& result)
{
    // Uses the real serializer and digs out the first metric object, which is what the status
    // line's figures are compared against.
    Ssh::SshTestResultSerializer serializer(
        std::make_shared<QelLibrary::Serialization::NlohmannJsonWrapperFactory>());
    return nlohmann::json::parse(serializer.SerializeToJson(
        result))["MonitorResults"][0]["StepResults"][0]["Metrics"][0]["MetricData"];
}

SshTestResult Authenticated()
{
    SshTestResult result;
    result.SetHostName("server.test");
    result.SetPortNumber(22);
    result.SetHostFingerprint("ab12");
    result.SetDnsDuration(Milliseconds(1));
    result.SetConnectDuration(Milliseconds(2));
    result.SetBannerExchangeDuration(Milliseconds(3));
    result.SetKeyExchangeDuration(Milliseconds(40));
    result.SetServiceRequestExchangeDuration(Milliseconds(5));
    result.SetAuthenticationDuration(Milliseconds(600));
    return result;
}

SshTestResult WithCommands(const std::string& returnCode, uint64_t outputSize)
{
    SshTestResult result = Authenticated();
    result.SetCommandExecutionDuration(Milliseconds(1234));
    result.SetCommandExecutionReturnCode(returnCode);
    result.SetCommandResultSize(outputSize);
    // The output is outputSize copies of the letter o, so any leak of it into the status line
    // shows up as a run of them.
    result.SetCommandExecutionResult(std::string(outputSize, 'o'));
    return result;
}

TEST(SshProbeReportTest, StatusLineCarriesExactlyTheFiguresOfTheDocumentAndNeverTheOutput)
{
    // A failed login still has durations up to authentication, so the report must carry figures
    // alongside the error.
    SshTestResult refused;
    refused.SetDnsDuration(Milliseconds(0));
    refused.SetConnectDuration(Milliseconds(1));
    refused.SetBannerExchangeDuration(Milliseconds(2));
    refused.SetKeyExchangeDuration(Milliseconds(3));
    refused.SetServiceRequestExchangeDuration(Milliseconds(0));
    refused.SetAuthenticationDuration(Milliseconds(2100));
    refused.SetError("kq-ssh.results.error.authentication-failed");
    refused.SetErrorDetails("Authentication failed");

    const std::vector<std::pair<std::string, SshTestResult>> cases = {
        {"authenticated, no commands", Authenticated()},
        {"commands with output", WithCommands("3", 6)},
        {"commands without output, signal status", WithCommands("-1", 0)},
        {"commands without exit status", WithCommands("", 2)},
        {"failed login", refused},
        {"nothing measured", SshTestResult()},
    };
    for (const auto& [name, result] : cases)
    {
        const auto output =
            QelLibrary::Reporting::FormatNagiosStatus(Ssh::MakeSshProbeReport(result, Policy()), {});
        const auto line = TestSupport::ParseNagiosStatusLine(output.text);
        ASSERT_TRUE(line) << name << ": " << output.text;
        EXPECT_EQ(line->service, "SSH");
        // FiguresOfDocument reads the numbers from the JSON, so any difference between the report
        // and the document fails here.
        EXPECT_EQ(line->Values(), TestSupport::FiguresOfDocument(MetricDataOf(result)).PerformanceData())
            << name << ": " << output.text;
        // Only the 6-byte output is long enough to contain this run; the 2-byte and empty outputs
        // cannot show a leak this way.
        EXPECT_EQ(output.text.find("ooo"), std::string::npos) << name;
    }
}

TEST(SshProbeReportTest, DetailsHoldingACredentialAreMasked)
{
    SshTestResult result;
    result.SetError("kq-ssh.results.error.authentication-failed");
    result.SetErrorDetails("user OPERATOR refused");
    // The policy's username is operator, so its upper-case form is still found, and the whole
    // detail text is replaced.
    EXPECT_EQ(Ssh::MakeSshProbeReport(result, Policy()).errorDetails, ">>MASKED<<");
    result.SetErrorDetails("Authentication failed");
    // Details that contain no credential pass through unchanged.
    EXPECT_EQ(Ssh::MakeSshProbeReport(result, Policy()).errorDetails, "Authentication failed");
}
}  // namespace
