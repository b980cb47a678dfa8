// Runs the built monitors against peers and callers that try to hold them past their time limit: each run
// must end within its budget (plus a margin for the process itself) with the key that names what ran out,
// and a reported time-out must never come before the budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestResults.h"
#include "TestSupport/BuildFlavour.h"
#include "TestSupport/FakeServer.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/ServersEnvironment.h"

using nlohmann::json;
using TestSupport::FakeServer;
using TestSupport::ProcessOptions;
using TestSupport::ProcessResult;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;
namespace CommonTestResults = QelLibrary::QelDomain::DataKeys::CommonTestResults;
using namespace std::chrono_literals;

namespace
{
// Time the process itself may take beyond the budget: start-up, writing the document, and the slower
// sanitizer build.
constexpr std::chrono::milliseconds kMargin = TestSupport::kSanitizedBuild ? 2000ms : 500ms;
constexpr int kBudgetSeconds = 2;
constexpr std::chrono::milliseconds kBudget = std::chrono::seconds(kBudgetSeconds);

struct HostileRun
{
    ProcessResult process;
    std::chrono::milliseconds wallTime{0};
    std::string errorKey;
};

HostileRun RunMonitor(const std::vector<std::string>& argv, ProcessOptions options = {})
{
    // libssh2 (beneath libcurl for SFTP) leaks its session objects; the suppression names it.
    options.environment["LSAN_OPTIONS"] = "fast_unwind_on_malloc=0:suppressions=" +
                                          TestSupport::SourcePath("tests/Ftp/Integration/lsan-libssh2.supp");
    options.timeout = kBudget + 30s;  // kills a hung run, so that the assertions below report it
    HostileRun run;
    const auto start = std::chrono::steady_clock::now();
    run.process = TestSupport::RunProcess(argv, options);
    run.wallTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (!run.process.standardOutput.empty())
    {
        const json document = json::parse(run.process.standardOutput);
        run.errorKey = document.at("MonitorResults")
                           .at(0)
                           .at("StepResults")
                           .at(0)
                           .at("OtherData")
                           .value(CommonTestResults::ErrorCode, "");
    }
    return run;
}

std::string Describe(const HostileRun& run)
{
    return "exit " + std::to_string(run.process.exitCode) + " after " + std::to_string(run.wallTime.count()) +
           " ms\nstdout: " + run.process.standardOutput + "\nstderr (first 2000 bytes):\n" +
           run.process.standardError.substr(0, 2000);
}

std::vector<std::string> FtpMonitor(const std::string& url, std::vector<std::string> extra = {})
{
    std::vector<std::string> argv = {TestSupport::BuiltProgram("ftp_monitor"),
                                     "-u",
                                     url,
                                     "-n",
                                     "qeluser",
                                     "-p",
                                     "Zx9Secret",
                                     "-m",
                                     "-G",
                                     "-t",
                                     std::to_string(kBudgetSeconds)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

// A document with the key, within budget + margin, and for a time-out not before the budget.
void ExpectEndedInTime(const HostileRun& run, const std::string& key, bool isTimeout)
{
    EXPECT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.errorKey, key) << Describe(run);
    EXPECT_LE(run.wallTime, kBudget + kMargin) << Describe(run);
    if (isTimeout)
    {
        EXPECT_GE(run.wallTime, kBudget) << Describe(run);
    }
}

class HostileRunsTest : public TestSupport::ServersTest
{
};

struct FloodCase
{
    std::string name;
    std::string scheme;
    std::vector<std::string> fakeArguments;
    std::string host;
    std::vector<std::string> flags;
};

// Floods that never let the reading loop wait: garbage where an FTP greeting is due (plain, and inside TLS
// for implicit FTPS, which needs port 990, so on another loopback address than the real server), and text
// lines where an SSH identification is due (SFTP, read by libssh2 beneath libcurl).
TEST_F(HostileRunsTest, FloodingServersAreCutAtTheDeadline)
{
    if (IsSkipped())
    {
        return;
    }
    const std::string cert = Servers().Get("QEL_SERVERS_STATE") + "/tls/cert.pem";
    const std::string key = Servers().Get("QEL_SERVERS_STATE") + "/tls/key.pem";
    const std::vector<FloodCase> cases = {
        {"ftp", "kq-ftp", {}, "127.0.0.1", {}},
        {"ftp with trace", "kq-ftp", {}, "127.0.0.1", {"-d"}},
        {"implicit ftps", "kq-ftps", {"--port", "990", "--cert", cert, "--key", key}, "127.0.0.5", {"-s"}},
        {"implicit ftps with trace",
         "kq-ftps",
         {"--port", "990", "--cert", cert, "--key", key},
         "127.0.0.5",
         {"-s", "-d"}},
        {"sftp", "kq-sftp", {"--flood-text", "not an identification line\\r\\n"}, "127.0.0.1", {}},
    };
    for (const FloodCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FakeServer flood("garbage-flood", c.fakeArguments, c.host);
        const HostileRun run = RunMonitor(
            FtpMonitor(c.scheme + "://" + c.host + ":" + std::to_string(flood.Port()) + "/tmp/x", c.flags));
        ExpectEndedInTime(run, CommonTestErrors::ConnectTimeoutError, true);
        // The trace of a flood is cut per line and bounded per run.
        EXPECT_LT(run.process.standardError.size(), 2u * 1024 * 1024);
    }
}

// A name service that never answers: the lookup is abandoned at the deadline, for both monitors.
TEST_F(HostileRunsTest, ASilentNameServiceCannotHoldTheRun)
{
    if (IsSkipped())
    {
        return;
    }
    const std::vector<std::vector<std::string>> monitors = {
        FtpMonitor("kq-ftp://silent.qel.test:2121/x"),
        {TestSupport::BuiltProgram("ssh_monitor"), "-u", "silent.qel.test:2222", "-n", "qeluser", "-p",
         "Zx9Secret", "-t", std::to_string(kBudgetSeconds)},
    };
    const FakeServer dns("dns");
    // The wrapper that redirects the lookups takes time of its own, which is not the monitor's.
    const auto wrapperStart = std::chrono::steady_clock::now();
    TestSupport::RunProcess(TestSupport::WithFakeDns({"true"}, dns.Port()));
    const auto wrapperCost = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - wrapperStart);
    for (const auto& argv : monitors)
    {
        SCOPED_TRACE(argv[0]);
        HostileRun run = RunMonitor(TestSupport::WithFakeDns(argv, dns.Port()));
        EXPECT_GE(run.wallTime, kBudget) << Describe(run);
        run.wallTime -= std::min(wrapperCost, run.wallTime - kBudget);
        ExpectEndedInTime(run, CommonTestErrors::TooMuchTimeError, true);
    }
}

// Standard input has its own limit of 5000 ms for the whole line, and a size limit; the text read is never
// quoted (it holds the password).
TEST_F(HostileRunsTest, StandardInputThatStallsOrNeverEndsIsRefusedInTime)
{
    if (IsSkipped())
    {
        return;
    }
    constexpr std::chrono::milliseconds kInputLimit = 5000ms;
    const std::string partial = R"({"Capabilities":{"common.test.auth-password":"Zx9Secret)";
    for (const std::string program : {"ftp_monitor", "ssh_monitor"})
    {
        SCOPED_TRACE(program);
        ProcessOptions stalled;
        stalled.standardInput = partial;
        stalled.keepInputOpen = true;
        HostileRun run = RunMonitor({TestSupport::BuiltProgram(program)}, stalled);
        EXPECT_EQ(run.process.exitCode, 1) << Describe(run);
        EXPECT_TRUE(run.process.standardOutput.empty()) << Describe(run);
        EXPECT_NE(run.process.standardError.find("Timed out while waiting for input from stdin."),
                  std::string::npos)
            << Describe(run);
        EXPECT_GE(run.wallTime, kInputLimit) << Describe(run);
        EXPECT_LE(run.wallTime, kInputLimit + kMargin) << Describe(run);
        EXPECT_EQ(run.process.standardError.find("Zx9Secret"), std::string::npos);

        ProcessOptions oversized;
        oversized.standardInput = partial + std::string(1024 * 1024, 'x') + "\"}}\n";
        run = RunMonitor({TestSupport::BuiltProgram(program)}, oversized);
        EXPECT_EQ(run.process.exitCode, 1) << Describe(run);
        EXPECT_NE(run.process.standardError.find("The input line is longer than the limit of 1048576 bytes."),
                  std::string::npos)
            << Describe(run);
        EXPECT_LE(run.wallTime, kInputLimit + kMargin) << Describe(run);
        EXPECT_EQ(run.process.standardError.find("Zx9Secret"), std::string::npos);
    }
}
}  // namespace
