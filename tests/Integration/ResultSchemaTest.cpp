/*
 * Checks that the two result schemas under docs accept well-formed monitor documents and reject
 * those that break the documents' rules. Document wraps a metric object and an error object in the
 * fixed skeleton both monitors write. Each failing case changes one member of a passing set by
 * adding, removing or retyping it. The validator's answer is then searched for a fragment naming
 * the problem, and an empty answer means the document validated.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestSupport/DocumentValidator.h"
#include "TestSupport/ProcessRunner.h"

namespace TestSupport
{
namespace
{
using nlohmann::json;

// The skeleton both monitors write around their measurements and error information.
std::string Document(const json& metricData, const json& errors = json::object())
{
    // One step whose Metrics array holds a single entry carrying metricData, with errors as the
    // step's OtherData and empty PageResults; the result is serialised so the validator receives
    // text, as a monitor would write it.
    const json step = {{"Metrics", json::array({{{"MetricData", metricData}}})},
                       {"OtherData", errors},
                       {"PageResults", json::object()}};
    return json{{"MonitorResults", json::array({{{"OtherData", json::object()}, {"StepResults", {step}}}})},
                {"OtherData", json::object()}}
        .dump();
}

struct SchemaCase
{
    std::string name;
    std::string program;
    std::string document;
    std::string problem;  // empty when the document must validate, else a part of the validator's answer
};

// The schemas are what the integration tests hold every document to: they must reject what the documents'
// rules exclude, not only what is malformed.
TEST(ResultSchemaTest, AcceptsTheDocumentsRulesAllowAndNothingElse)
{
    // A passing FTP metric set; each variant below copies it and changes exactly one member, so a
    // rejection points at that one rule.
    const json ftpPassed = {{"common.results.host.name", "127.0.0.1"},
                            {"common.results.host.address.port", 2121},
                            {"common.results.metrics.dns.ms", 0},
                            {"kq-ftp.results.metrics.download-time.ms", 3},
                            {"kq-ftp.results.metrics.download-size.number", 0},
                            {"common.results.metrics.duration.ms", 3}};
    json ftpExtraMember = ftpPassed;
    ftpExtraMember["kq-ftp.results.metrics.surprise.ms"] = 1;
    json ftpSizeWithoutTime = ftpPassed;
    ftpSizeWithoutTime.erase("kq-ftp.results.metrics.download-time.ms");
    json ftpNoTotal = ftpPassed;
    ftpNoTotal.erase("common.results.metrics.duration.ms");
    json ftpTextDuration = ftpPassed;
    // The value becomes the string "0", which the schema must refuse where it requires an integer.
    ftpTextDuration["common.results.metrics.dns.ms"] = "0";
    const json sshCommand = {{"kq-ssh.results.metrics.command-execution.ms", 90},
                             {"kq-ssh.results.metrics.command-execution.return-code.number", -1},
                             {"kq-ssh.results.metrics.command-execution.result", "hello\n"},
                             {"kq-ssh.results.metrics.command-execution.result-size.number", 6}};
    json sshOutputWithoutTime = sshCommand;
    sshOutputWithoutTime.erase("kq-ssh.results.metrics.command-execution.ms");
    // Error members carrying an SSH error key: accepted in an ssh_monitor document, but expected
    // to fail the ftp schema.
    const json authFailed = {{"common.results.error-code", "kq-ssh.results.error.authentication-failed"},
                             {"common.results.error-details", "Authentication failed"}};

    const std::vector<SchemaCase> cases = {
        {"ftp passed", "ftp_monitor", Document(ftpPassed), ""},
        {"ftp unknown member", "ftp_monitor", Document(ftpExtraMember), "surprise"},
        {"ftp size without its time", "ftp_monitor", Document(ftpSizeWithoutTime), "download-time.ms"},
        {"ftp without total", "ftp_monitor", Document(ftpNoTotal), "duration.ms"},
        {"ftp duration as text", "ftp_monitor", Document(ftpTextDuration), "is not of type 'integer'"},
        {"ftp with an ssh error key", "ftp_monitor",
         Document({{"common.results.metrics.duration.ms", 0}}, authFailed), "authentication-failed"},
        {"ssh command", "ssh_monitor", Document(sshCommand), ""},
        {"ssh failed login", "ssh_monitor", Document(json::object(), authFailed), ""},
        {"ssh output without its time", "ssh_monitor", Document(sshOutputWithoutTime),
         "command-execution.ms"},
        {"ssh details without key", "ssh_monitor",
         Document(json::object(), {{"common.results.error-details", "what failed"}}), "error-code"},
        {"ssh second step", "ssh_monitor",
         []
         {
             // Parses the one-step skeleton and appends a copy of its only step, giving two steps
             // that the schema must refuse as too long.
             json document = json::parse(Document(json::object()));
             auto& steps = document["MonitorResults"][0]["StepResults"];
             steps.push_back(steps[0]);
             return document.dump();
         }(),
         "too long"},
    };
    for (const SchemaCase& c : cases)
    {
        const std::string problems = DocumentValidator::Shared().Problems(
            SourcePath("docs/" + c.program + ".schema.json"), c.document);
        if (c.problem.empty())
        {
            EXPECT_EQ(problems, "") << c.name;
        }
        else
        {
            // Only a fragment of the answer is required, so the check holds as long as the named
            // member or message appears anywhere in it.
            EXPECT_NE(problems.find(c.problem), std::string::npos) << c.name << ": " << problems;
        }
    }
}
}  // namespace
}  // namespace TestSupport
