// Runs both monitors in their monitoring formats against the local servers and scripted fakes. Each run kind
// is run once for the result document and once per format: the status line and the OpenMetrics text (read
// by the reference parser) must hold the same figures as the document of that kind, with the state, the exit
// status and the error the document implies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"
#include "TestSupport/FakeServer.h"
#include "TestSupport/MonitorRun.h"
#include "TestSupport/NagiosStatusLine.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/ResultFigures.h"
#include "TestSupport/ServersEnvironment.h"

namespace
{
using nlohmann::json;
using TestSupport::FakeServer;
using TestSupport::ProcessOptions;
using TestSupport::ProcessResult;

// The four outcomes each service is driven into; the loop below runs them in this order.
enum class RunKind
{
    Success,
    FailedLogin,
    TimeOut,
    InvalidInput
};

// Any value past the first three, in practice InvalidInput, falls to the default.
const char* KindName(RunKind kind)
{
    switch (kind)
    {
        case RunKind::Success:
            return "success";
        case RunKind::FailedLogin:
            return "failed login";
        case RunKind::TimeOut:
            return "time-out";
        default:
            return "invalid input";
    }
}

// Every run, plain or formatted, goes through these options; the 60 s limit bounds a monitor that
// stalls.
ProcessOptions Options()
{
    ProcessOptions options;
    // libssh2 (beneath libcurl for SFTP) leaks its session objects; the suppression names it.
    options.environment["LSAN_OPTIONS"] = "fast_unwind_on_malloc=0:suppressions=" +
                                          TestSupport::SourcePath("tests/Ftp/Integration/lsan-libssh2.supp");
    options.timeout = std::chrono::seconds(60);
    return options;
}

// Only "SSH" selects the SSH program; FTP, FTPS and SFTP all run the FTP program with different
// URL schemes.
std::string ProgramOf(const std::string& service)
{
    return service == "SSH" ? "ssh_monitor" : "ftp_monitor";
}

// What the reference parser read from a text: every sample, keyed "name" or "name{own label=value}".
struct ParsedMetrics
{
    std::string problem;  // empty when the parser accepted the text
    std::map<std::string, double> figures;
    std::optional<double> success;
    std::map<std::string, std::string> errorLabels;  // key and details
    std::set<std::string> commonLabelValues;         // "test_id=...", "protocol=...", "host=..."
};

// Feeds the text to the parser script and turns its JSON, an array "samples" of name, labels and
// value, into ParsedMetrics. A non-zero parser status leaves every field empty except problem,
// which holds both output streams. The labels test_id, protocol and host are gathered into one set
// across all samples, and labels of qel_probe_error_info go to errorLabels. Any other label
// becomes part of the figure key, joined to others with no separator. For example, sample x with
// labels host=h and k=v and value 2 adds "host=h" to the set and sets figures["x{k=v}"] = 2.
ParsedMetrics ParseOpenMetrics(const std::string& text)
{
    ProcessOptions options;
    options.standardInput = text;
    const ProcessResult parser =
        TestSupport::RunProcess({TestSupport::SourcePath("scripts/parse-openmetrics")}, options);
    ParsedMetrics parsed;
    if (parser.exitCode != 0)
    {
        parsed.problem = parser.standardOutput + parser.standardError;
        return parsed;
    }
    const std::set<std::string> common = {"test_id", "protocol", "host"};
    const json read = json::parse(parser.standardOutput);
    for (const json& sample : read.at("samples"))
    {
        const std::string name = sample.at("name");
        std::string own;
        for (const auto& [label, value] : sample.at("labels").items())
        {
            if (common.count(label) != 0)
            {
                parsed.commonLabelValues.insert(label + "=" + value.get<std::string>());
            }
            else if (name == "qel_probe_error_info")
            {
                // The JSON value converts straight to a string, since error labels hold text.
                parsed.errorLabels[label] = value;
            }
            else
            {
                own += label + "=" + value.get<std::string>();
            }
        }
        const double value = sample.at("value");
        // The success sample is kept apart and error info carries no figure, so figures holds only
        // numbers comparable with the document.
        if (name == "qel_probe_success")
        {
            parsed.success = value;
        }
        else if (name != "qel_probe_error_info")
        {
            parsed.figures[own.empty() ? name : name + "{" + own + "}"] = value;
        }
    }
    return parsed;
}

// "1.234s" -> 1234: the formats write durations as exact milliseconds.
int64_t MillisecondsOf(const std::string& seconds)
{
    // Needs a point followed by exactly three digits. The whole seconds are scaled by 1000 and the
    // three digits after the point are added; stoll stops before the trailing 's'.
    const std::size_t point = seconds.find('.');
    return std::stoll(seconds.substr(0, point)) * 1000 + std::stoll(seconds.substr(point + 1, 3));
}

// Drops the values so that two maps can be compared by their key sets alone.
std::set<std::string> KeysOf(const std::map<std::string, std::string>& values)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : values)
    {
        keys.insert(key);
    }
    return keys;
}

// The figures that do not depend on timing must be equal; the durations must be the same members, with
// plausible values, and the whole run must be the sum of the phases of the same line.
void ExpectSameFigures(const std::map<std::string, std::string>& line,
                       const TestSupport::ResultFigures& document, const std::string& context)
{
    // Values ending in 's' are durations, checked only for range and summed; all other values must
    // match the document exactly. The sum leaves out time and duration because those are totals.
    // With phases of 0.010s, 0.200s and 0.050s, time must read 0.260s, and if the 0.200s phase is
    // login, duration must read 0.060s.
    const auto expected = document.PerformanceData();
    EXPECT_EQ(KeysOf(line), KeysOf(expected)) << context;
    int64_t phases = 0;
    for (const auto& [label, value] : line)
    {
        if (value.back() == 's')
        {
            const int64_t milliseconds = MillisecondsOf(value);
            EXPECT_GE(milliseconds, 0) << context << " " << label;
            EXPECT_LT(milliseconds, 60000) << context << " " << label;
            phases += label == "time" || label == "duration" ? 0 : milliseconds;
        }
        else if (expected.count(label) != 0)
        {
            EXPECT_EQ(value, expected.at(label)) << context << " " << label;
        }
    }
    if (line.count("time") != 0)
    {
        EXPECT_EQ(MillisecondsOf(line.at("time")), phases) << context;
    }
    if (line.count("duration") != 0)
    {
        const int64_t login = line.count("login") != 0 ? MillisecondsOf(line.at("login")) : 0;
        EXPECT_EQ(MillisecondsOf(line.at("duration")), phases - login) << context;
    }
}

// The OpenMetrics form of the status-line check. The sample names must be exactly those the
// document implies. Names holding _seconds are timings and are compared only through their sum:
// every sample whose name starts with qel_phase_duration_seconds, with any labels, is added. The
// probe duration may differ from that sum by at most half a millisecond, since the values are
// floating-point seconds.
void ExpectSameFigures(const std::map<std::string, double>& metrics,
                       const TestSupport::ResultFigures& document, const std::string& context)
{
    const auto expected = document.MetricSamples();
    std::set<std::string> names;
    std::set<std::string> expectedNames;
    double phases = 0;
    for (const auto& [name, value] : metrics)
    {
        names.insert(name);
        if (name.rfind("qel_phase_duration_seconds", 0) == 0)
        {
            phases += value;
        }
        if (name.find("_seconds") == std::string::npos && expected.count(name) != 0)
        {
            EXPECT_EQ(value, expected.at(name)) << context << " " << name;
        }
    }
    for (const auto& [name, value] : expected)
    {
        expectedNames.insert(name);
    }
    EXPECT_EQ(names, expectedNames) << context;
    if (metrics.count("qel_probe_duration_seconds") != 0)
    {
        EXPECT_NEAR(metrics.at("qel_probe_duration_seconds"), phases, 0.0005) << context;
    }
}

// Parameterised by the service name; the user, password, ports and upload directory come from the
// shared servers environment.
class MonitoringFormatsTest : public TestSupport::ServersTest,
                              public ::testing::WithParamInterface<std::string>
{
protected:
    // The arguments of one run kind for the service under test; the time-out runs against `silentPort`.
    std::vector<std::string> Arguments(RunKind kind, uint16_t silentPort) const
    {
        const std::string& service = GetParam();
        const std::string host = "127.0.0.1";
        // Only FailedLogin gets a wrong password; every other kind uses the real one, so only that
        // run fails at login.
        const std::string password =
            kind == RunKind::FailedLogin ? "not-the-password" : Servers().Get("QEL_PASSWORD");
        std::vector<std::string> argv = {TestSupport::BuiltProgram(ProgramOf(service)),
                                         "-i",
                                         "formats-" + service,
                                         "-n",
                                         Servers().Get("QEL_USER"),
                                         "-p",
                                         password};
        const std::string sshPort = Servers().Get("QEL_SSH_PORT");
        if (service == "SSH")
        {
            const std::string port = kind == RunKind::TimeOut ? std::to_string(silentPort) : sshPort;
            std::string commands;
            // The SSH monitor takes its commands Base64-encoded; the script prints a line and ends
            // with status 3.
            QelLibrary::Crypto::Base64Codec::Encode("echo formats\nexit 3\n", commands);
            argv.insert(argv.end(), {"-u", "kq-ssh://" + host + ":" + port, "-c", commands});
        }
        else
        {
            // Each service writes its own file under the upload directory, named after the
            // service.
            const std::string scheme = service == "FTPS"   ? "kq-ftps"
                                       : service == "SFTP" ? "kq-sftp"
                                                           : "kq-ftp";
            // SFTP is served by the SSH server, so it shares the SSH port.
            const std::string port = kind == RunKind::TimeOut ? std::to_string(silentPort)
                                     : service == "SFTP"      ? sshPort
                                                              : Servers().Get("QEL_FTP_PORT");
            argv.insert(argv.end(), {"-u",
                                     scheme + "://" + host + ":" + port + Servers().Get("QEL_UPLOAD_DIR") +
                                         "/formats-" + service + ".bin",
                                     "-m", "-s", "-U", "-G", "-D", "-X"});
        }
        if (kind == RunKind::TimeOut)
        {
            // A one-second limit against the silent server forces the time-out.
            argv.insert(argv.end(), {"-t", "1"});
        }
        if (kind == RunKind::InvalidInput)
        {
            // A negative limit is refused as input, which gives the invalid-input run with no
            // document.
            argv.insert(argv.end(), {"-t", "-5"});
        }
        return argv;
    }
};

// For each kind the monitor runs three times with the same argv. The plain run gives the document
// whose figures are the reference, then the argv is run with --format nagios, then with
// openmetrics.
TEST_P(MonitoringFormatsTest, EachRunKindReadsTheSameInEveryFormat)
{
    const std::string& service = GetParam();
    // One silent server, created once per service, is the target of the time-out run.
    const FakeServer silent("silent");
    for (const RunKind kind :
         {RunKind::Success, RunKind::FailedLogin, RunKind::TimeOut, RunKind::InvalidInput})
    {
        std::vector<std::string> argv = Arguments(kind, silent.Port());
        const std::string context = service + ", " + KindName(kind);
        const TestSupport::MonitorRun document = TestSupport::RunMonitor(ProgramOf(service), argv, Options());
        // Stays empty for invalid input, which yields no document; the format checks below branch
        // on it.
        std::optional<TestSupport::ResultFigures> figures;
        if (kind == RunKind::InvalidInput)
        {
            EXPECT_EQ(document.process.exitCode, 1) << context;
            EXPECT_EQ(document.process.standardOutput, "") << context;
        }
        else
        {
            ASSERT_EQ(document.process.exitCode, 0) << context << "\n" << TestSupport::Describe(document);
            // Only the success run may have an empty error.
            EXPECT_EQ(document.Error().empty(), kind == RunKind::Success)
                << context << ": " << document.Error();
            figures = TestSupport::FiguresOfDocument(document.metrics);
        }

        argv.insert(argv.end(), {"--format", "nagios"});
        const ProcessResult nagios = TestSupport::RunProcess(argv, Options());
        const auto line = TestSupport::ParseNagiosStatusLine(nagios.standardOutput);
        ASSERT_TRUE(line) << context << ": not a status line: " << nagios.standardOutput;
        // Failed login and time-out map to CRITICAL and refused input to UNKNOWN, with the exit
        // status matching each state.
        const std::map<RunKind, std::pair<std::string, int>> states = {
            {RunKind::Success, {"OK", 0}},
            {RunKind::FailedLogin, {"CRITICAL", 2}},
            {RunKind::TimeOut, {"CRITICAL", 2}},
            {RunKind::InvalidInput, {"UNKNOWN", 3}},
        };
        EXPECT_EQ(line->state, states.at(kind).first) << context << ": " << nagios.standardOutput;
        EXPECT_EQ(nagios.exitCode, states.at(kind).second) << context;
        // Input refused before a URL was understood is answered for the program, not the protocol.
        EXPECT_EQ(line->service, kind == RunKind::InvalidInput && service != "SSH" ? "FTP" : service)
            << context;
        if (figures)
        {
            ExpectSameFigures(line->Values(), *figures, context + ", nagios");
            // The summary must begin with the document's error. For success the error is empty,
            // and rfind of an empty string at 0 gives 0, so any summary passes.
            EXPECT_EQ(line->summary.rfind(document.Error(), 0), 0u) << context << ": " << line->summary;
        }
        else
        {
            // The exact refusal text for the -t -5 that Arguments adds to the invalid-input run.
            EXPECT_EQ(line->summary,
                      "Invalid test input: Incorrect input provided for option: -t. Input validation "
                      "failed for value: -5");
            EXPECT_TRUE(line->performanceData.empty()) << context;
        }

        // Relies on "nagios" being the last argument, so the same argv now asks for OpenMetrics.
        argv.back() = "openmetrics";
        const ProcessResult openMetrics = TestSupport::RunProcess(argv, Options());
        // Unlike the nagios run, the OpenMetrics run exits 0 for every kind; the outcome lives in
        // qel_probe_success.
        EXPECT_EQ(openMetrics.exitCode, 0) << context;
        const ParsedMetrics metrics = ParseOpenMetrics(openMetrics.standardOutput);
        ASSERT_EQ(metrics.problem, "") << context << ":\n" << openMetrics.standardOutput;
        // The optional compared with a double also fails when no success sample was present.
        EXPECT_EQ(metrics.success, kind == RunKind::Success ? 1.0 : 0.0) << context;
        if (figures)
        {
            ExpectSameFigures(metrics.figures, *figures, context + ", openmetrics");
            // The protocol label is the service name in lower case, for example protocol=sftp.
            const std::set<std::string> labels = {
                "test_id=formats-" + service, "protocol=" + QelLibrary::StringUtilities::ToLowerCopy(service),
                "host=127.0.0.1"};
            EXPECT_EQ(metrics.commonLabelValues, labels) << context;
            // A missing key label reads as empty, which only the success run's empty error can
            // match.
            EXPECT_EQ(metrics.errorLabels.count("key") ? metrics.errorLabels.at("key") : "", document.Error())
                << context;
        }
        else
        {
            EXPECT_TRUE(metrics.figures.empty()) << context;
            // at() throws if the text has no error key, which fails the test.
            EXPECT_EQ(metrics.errorLabels.at("key"), "invalid-input") << context;
        }
    }
}

// Each service becomes its own instance, with its own run of all four kinds.
INSTANTIATE_TEST_SUITE_P(Services, MonitoringFormatsTest, ::testing::Values("FTP", "FTPS", "SFTP", "SSH"));

// Builds argv aimed at any port, such as a fake server placed in front of the real SSH server.
class MonitoringFormatsThresholdTest : public TestSupport::ServersTest
{
protected:
    std::vector<std::string> SshMonitor(uint16_t port, std::vector<std::string> extra) const
    {
        std::vector<std::string> argv = {TestSupport::BuiltProgram("ssh_monitor"),
                                         "-u",
                                         "127.0.0.1:" + std::to_string(port),
                                         "-n",
                                         Servers().Get("QEL_USER"),
                                         "-p",
                                         Servers().Get("QEL_PASSWORD")};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }

    // The SFTP URL ends with the path of the read-only file.
    std::vector<std::string> SftpMonitor(uint16_t port, std::vector<std::string> extra) const
    {
        std::vector<std::string> argv = {
            TestSupport::BuiltProgram("ftp_monitor"),
            "-u",
            "kq-sftp://127.0.0.1:" + std::to_string(port) + Servers().Get("QEL_READONLY_FILE"),
            "-n",
            Servers().Get("QEL_USER"),
            "-p",
            Servers().Get("QEL_PASSWORD"),
            "-G"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
};

// Every answer of the server comes late, so the whole run is slow; the state must follow from the run's own
// time against the thresholds, and the thresholds must stand beside it in the performance data.
TEST_F(MonitoringFormatsThresholdTest, SlowServerCrossesTheWarningThenTheCriticalThreshold)
{
    // The fake forwards to the real SSH port and holds each answer 0.3 s. The cases expect the
    // whole run to last over 0.5 s, and over 1 s for the critical ones.
    const FakeServer slow("ssh-drip", {"--to", Servers().Get("QEL_SSH_PORT"), "--interval", "0.3"});
    struct Case
    {
        std::vector<std::string> argv;
        std::string state;
        int exitStatus;
        std::string thresholds;
    };
    // Warning 0.5 s with critical 60 s must give WARNING, and warning 0.25 s with critical 1 s
    // must give CRITICAL. Short and long option spellings are mixed so that both are parsed.
    const std::vector<std::string> warning = {"-F", "nagios", "-w", "0.5", "--critical", "60"};
    const std::vector<std::string> critical = {"--format", "nagios", "--warning", "0.25", "-C", "1"};
    const std::vector<Case> cases = {
        {SshMonitor(slow.Port(), warning), "WARNING", 1, ";0.5;60;0"},
        {SshMonitor(slow.Port(), critical), "CRITICAL", 2, ";0.25;1;0"},
        {SftpMonitor(slow.Port(), warning), "WARNING", 1, ";0.5;60;0"},
        {SftpMonitor(slow.Port(), critical), "CRITICAL", 2, ";0.25;1;0"},
    };
    for (const Case& c : cases)
    {
        const ProcessResult run = TestSupport::RunProcess(c.argv, Options());
        const auto line = TestSupport::ParseNagiosStatusLine(run.standardOutput);
        ASSERT_TRUE(line) << run.standardOutput << run.standardError;
        EXPECT_EQ(line->state, c.state) << run.standardOutput;
        EXPECT_EQ(run.exitCode, c.exitStatus) << run.standardOutput;
        ASSERT_EQ(line->performanceData.count("time"), 1u) << run.standardOutput;
        const auto& time = line->performanceData.at("time");
        // The time entry's thresholds read ;warning;critical;minimum, with minimum 0, for example
        // ;0.5;60;0.
        EXPECT_EQ(";" + time.warning + ";" + time.critical + ";" + time.minimum, c.thresholds);
        const int64_t milliseconds = MillisecondsOf(time.valueAndUnit);
        // The run time must lie past the threshold it crossed: above 500 ms for WARNING and above
        // 1000 ms for CRITICAL.
        EXPECT_GT(milliseconds, c.state == "WARNING" ? 500 : 1000) << run.standardOutput;
        EXPECT_LT(milliseconds, 60000) << run.standardOutput;
    }
}

// With debug logging on, the credentials and the captured output stay in the log: neither format carries
// them, not even when the command prints them.
TEST_F(MonitoringFormatsThresholdTest, NoSecretAndNoCommandOutputReachEitherFormat)
{
    const std::string user = Servers().Get("QEL_USER");
    const std::string password = Servers().Get("QEL_PASSWORD");
    std::string commands;
    // The command prints the user, the password and a marker, so any captured output reaching a
    // format would show all three.
    QelLibrary::Crypto::Base64Codec::Encode("echo " + user + " " + password + " captured-output\n", commands);
    // A successful run and a failed-login run for each of SSH and SFTP, all with -d.
    const std::vector<std::vector<std::string>> runs = {
        SshMonitor(Servers().Port("QEL_SSH_PORT"), {"-d", "-c", commands}),
        SshMonitor(Servers().Port("QEL_SSH_PORT"), {"-d", "-p", password + "-wrong"}),
        SftpMonitor(Servers().Port("QEL_SSH_PORT"), {"-d"}),
        SftpMonitor(Servers().Port("QEL_SSH_PORT"), {"-d", "-p", password + "-wrong"}),
    };
    for (const std::string format : {"nagios", "openmetrics"})
    {
        // argv is a copy, so -F and the format are appended afresh for each run.
        for (std::vector<std::string> argv : runs)
        {
            argv.insert(argv.end(), {"-F", format});
            const ProcessResult run = TestSupport::RunProcess(argv, Options());
            // Both the output and each secret are lowercased, so the search ignores case.
            const std::string output = QelLibrary::StringUtilities::ToLowerCopy(run.standardOutput);
            // An empty output would pass the searches trivially, so it fails here first.
            ASSERT_FALSE(output.empty()) << format << ": " << run.standardError;
            for (const std::string& secret : {user, password, std::string("captured-output")})
            {
                EXPECT_EQ(output.find(QelLibrary::StringUtilities::ToLowerCopy(secret)), std::string::npos)
                    << format << " holds " << secret << ":\n"
                    << run.standardOutput;
            }
        }
    }
}
}  // namespace
