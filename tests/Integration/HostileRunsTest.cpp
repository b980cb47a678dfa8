// Runs the built monitors against peers and callers that try to hold them past their time limit: each run
// must end within its budget (plus a margin for the process itself) with the key that names what ran out,
// and a reported time-out must never come before the budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "TestSupport/FakeServer.h"
#include "TestSupport/MonitorRun.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/ServersEnvironment.h"

using TestSupport::Describe;
using TestSupport::FakeServer;
using TestSupport::MonitorRun;
using TestSupport::ProcessOptions;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;
using namespace std::chrono_literals;

namespace
{
constexpr int kBudgetSeconds = 2;
constexpr std::chrono::milliseconds kBudget = std::chrono::seconds(kBudgetSeconds);

// The monitor that `argv` runs, possibly behind the fake-DNS wrapper, whose schema its document must meet.
std::string MonitorOf(const std::vector<std::string>& argv)
{
    for (const std::string& argument : argv)
    {
        for (const std::string program : {"ftp_monitor", "ssh_monitor"})
        {
            if (argument.size() > program.size() &&
                argument.compare(argument.size() - program.size() - 1, std::string::npos, "/" + program) == 0)
            {
                return program;
            }
        }
    }
    return "";
}

MonitorRun RunMonitor(const std::vector<std::string>& argv, ProcessOptions options = {})
{
    // libssh2 (beneath libcurl for SFTP) leaks its session objects; the suppression names it.
    options.environment["LSAN_OPTIONS"] = "fast_unwind_on_malloc=0:suppressions=" +
                                          TestSupport::SourcePath("tests/Ftp/Integration/lsan-libssh2.supp");
    options.timeout = kBudget + 30s;  // kills a hung run, so that the assertions below report it
    return TestSupport::RunMonitor(MonitorOf(argv), argv, options);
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

// A document with the key, within the budget and the margin, and not before the budget.
void ExpectTimedOutInTime(const MonitorRun& run, const std::string& key)
{
    EXPECT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.Error(), key) << Describe(run);
    TestSupport::ExpectEndedWithinBudget(run, kBudget, true);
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
        const MonitorRun run = RunMonitor(
            FtpMonitor(c.scheme + "://" + c.host + ":" + std::to_string(flood.Port()) + "/tmp/x", c.flags));
        ExpectTimedOutInTime(run, CommonTestErrors::ConnectTimeoutError);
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
    ProcessOptions options;
    // The resolver must give up well after the budget, or its own failure races the deadline for the key.
    options.environment["QEL_FAKE_DNS_GIVE_UP"] = std::to_string(kBudgetSeconds + 3);
    // The wrapper that redirects the lookups takes time of its own, which is not the monitor's.
    const auto wrapperStart = std::chrono::steady_clock::now();
    TestSupport::RunProcess(TestSupport::WithFakeDns({"true"}, dns.Port()));
    const auto wrapperCost = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - wrapperStart);
    for (const auto& argv : monitors)
    {
        SCOPED_TRACE(argv[0]);
        MonitorRun run = RunMonitor(TestSupport::WithFakeDns(argv, dns.Port()), options);
        EXPECT_GE(run.wallTime, kBudget) << Describe(run);
        run.wallTime -= std::min(wrapperCost, run.wallTime - kBudget);
        ExpectTimedOutInTime(run, CommonTestErrors::TooMuchTimeError);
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
        MonitorRun run = RunMonitor({TestSupport::BuiltProgram(program)}, stalled);
        EXPECT_EQ(run.process.exitCode, 1) << Describe(run);
        EXPECT_TRUE(run.process.standardOutput.empty()) << Describe(run);
        EXPECT_NE(run.process.standardError.find("Timed out while waiting for input from stdin."),
                  std::string::npos)
            << Describe(run);
        TestSupport::ExpectEndedWithinBudget(run, kInputLimit, true);
        EXPECT_EQ(run.process.standardError.find("Zx9Secret"), std::string::npos);

        ProcessOptions oversized;
        oversized.standardInput = partial + std::string(1024 * 1024, 'x') + "\"}}\n";
        run = RunMonitor({TestSupport::BuiltProgram(program)}, oversized);
        EXPECT_EQ(run.process.exitCode, 1) << Describe(run);
        EXPECT_NE(run.process.standardError.find("The input line is longer than the limit of 1048576 bytes."),
                  std::string::npos)
            << Describe(run);
        TestSupport::ExpectEndedWithinBudget(run, kInputLimit, false);
        EXPECT_EQ(run.process.standardError.find("Zx9Secret"), std::string::npos);
    }
}
}  // namespace
