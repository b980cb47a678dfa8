/*
 * Runs the built ssh_monitor program against the environment's sshd, fake servers and unreachable
 * addresses, and checks the error key, details, metrics and stderr log of each run. Each test
 * builds an argv with Arguments or a JSON document for standard input, runs it through Run, and
 * reads the outcome from the returned MonitorRun. Arguments puts the target right after "-u", at
 * index 2, and several tests overwrite that slot to point elsewhere. SetUp fills m_target, which
 * Arguments reads, so the fixture's SetUp must have run first. Every failure case still expects
 * exit code 0: failures are reported through Error() and Details(), not through the exit status.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"
#include "TestSupport/FakeServer.h"
#include "TestSupport/MonitorRun.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/ServersEnvironment.h"

using nlohmann::json;
using TestSupport::FakeServer;
using TestSupport::MonitorRun;
using TestSupport::ProcessOptions;
using TestSupport::RunProcess;

namespace
{
// Common prefix of the SSH-specific metric keys; the DNS and connect timings live under
// "common.results.metrics." instead.
const std::string kMetrics = "kq-ssh.results.metrics.";
const std::string kCommandMetrics = kMetrics + "command-execution.";

// Commands reach the monitor Base64-encoded, both after "-c" and in "common.test.send-data-bytes",
// so every command text goes through here.
std::string Base64(const std::string& text)
{
    std::string encoded;
    QelLibrary::Crypto::Base64Codec::Encode(text, encoded);
    return encoded;
}

// A port on which nothing listens: bound once by the system's choice, then released.
uint16_t ClosedPort()
{
    // Binding to port 0 on loopback lets the system pick a free port; getsockname reads back the
    // chosen number, and closing the socket releases it, so a connect to it should be refused.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// ServersTest supplies the Servers() values (hosts, port, user, password) and may mark the test
// skipped when they are not available.
class SshMonitorTest : public TestSupport::ServersTest
{
protected:
    void SetUp() override
    {
        ServersTest::SetUp();
        // A skipped test must not read Servers(), so m_target is set only when the environment is
        // there.
        if (IsSkipped())
        {
            return;
        }
        m_target = Servers().Get("QEL_HOST4") + ":" + Servers().Get("QEL_SSH_PORT");
    }

    // The usual arguments for the local sshd, followed by `extra`.
    std::vector<std::string> Arguments(const std::vector<std::string>& extra,
                                       const std::string& password = "") const
    {
        // Index 2 is the value of "-u"; tests that target another host or port replace argv[2]
        // after this call. An empty `password` means the configured one, so a non-empty value such
        // as "   " is passed as given.
        std::vector<std::string> argv{TestSupport::BuiltProgram("ssh_monitor"),
                                      "-u",
                                      m_target,
                                      "-i",
                                      "it-ssh",
                                      "-n",
                                      Servers().Get("QEL_USER"),
                                      "-p",
                                      password.empty() ? Servers().Get("QEL_PASSWORD") : password};
        // Extra flags come after the standard ones, so a test can add "-c", "-t", "-b", "-d" or
        // "-x" without repeating the connection arguments.
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }

    static MonitorRun Run(const std::vector<std::string>& argv, const ProcessOptions& options = {})
    {
        return TestSupport::RunMonitor("ssh_monitor", argv, options);
    }

    // "-c" and its encoded text go first in `extra`, before any flags the caller adds.
    MonitorRun RunCommands(const std::string& commands, const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> arguments{"-c", Base64(commands)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return Run(Arguments(arguments));
    }

    // "host:port" of the environment's sshd; empty when the test is skipped.
    std::string m_target;
};

// The six timings every run that gets through authentication must report, from the DNS lookup up
// to authentication; a missing key is printed with the whole metrics dump.
void ExpectConnectedAndAuthenticated(const MonitorRun& run)
{
    for (const std::string& key :
         {std::string("common.results.metrics.dns.ms"), std::string("common.results.metrics.connect.ms"),
          kMetrics + "banner-exchange.ms", kMetrics + "key-exchange.ms",
          kMetrics + "service-request-exchange.ms", kMetrics + "authentication.ms"})
    {
        EXPECT_TRUE(run.HasDuration(key)) << key << " in " << run.metrics.dump();
    }
}
}  // namespace

TEST_F(SshMonitorTest, CommandOutputAndExitStatusAreReportedWithEveryPhase)
{
    // The shell runs both lines, so the exit status of the session is the 3 from "exit 3" while
    // stdout holds only "hello\n".
    const MonitorRun run = RunCommands("echo hello\nexit 3\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.Error(), "");
    ExpectConnectedAndAuthenticated(run);
    EXPECT_TRUE(run.HasDuration(kMetrics + "command-execution.ms"));
    EXPECT_EQ(run.metrics.value(kCommandMetrics + "result", ""), "hello\n");
    // "hello\n" is 5 letters plus the line feed, so 6 bytes.
    EXPECT_EQ(run.metrics.value(kCommandMetrics + "result-size.number", 0), 6);
    EXPECT_EQ(run.metrics.value(kCommandMetrics + "return-code.number", -1), 3);
    // "it-ssh" is the value given to "-i" in Arguments.
    EXPECT_EQ(run.metrics.value("common.test.test-id", ""), "it-ssh");
    EXPECT_EQ(run.metrics.value("common.results.host.address", ""), Servers().Get("QEL_HOST4"));
    EXPECT_EQ(run.metrics.value("common.results.host.address.port", 0), Servers().Port("QEL_SSH_PORT"));
    // The fingerprint is hex-encoded, two characters per byte, so 64 characters means 32 bytes.
    EXPECT_EQ(run.metrics.value(kMetrics + "host-fingerprint.hex-encoded", "").size(), 64u);
    EXPECT_EQ(run.metrics.value(kMetrics + "host-key-type", ""), "ecdsa-sha2-nistp256");

    const std::string& log = run.process.standardError;
    // rfind with position 0 only matches at the very start, so this checks that the log begins
    // with the process-ID line.
    EXPECT_EQ(log.rfind("[SSH QEL] Current process ID: ", 0), 0u) << log;
    for (const char* line :
         {"Connection established successfully.", "Server banner exchange completed successfully.",
          "Key exchange completed successfully.", "Service request exchange completed successfully.",
          "SSH handshake completed successfully.", "User has been authenticated successfully.",
          "Commands written to shell for execution.", "Start Reading Data.",
          "End Reading Data.Total stdout bytes received: 6.Total stderr bytes read: 0."})
    {
        // Each phase line carries the test ID tag; the last line sums stdout bytes (6, from
        // "hello\n") and stderr bytes (0).
        EXPECT_TRUE(run.LogHas(std::string("[INF][ID=it-ssh] ") + line)) << line << "\n" << log;
    }
}

TEST_F(SshMonitorTest, WithoutCommandsTheTestEndsAfterAuthentication)
{
    // No "-c" at all: the run must stop after authentication and report no command metrics.
    const MonitorRun run = Run(Arguments({}));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.Error(), "");
    ExpectConnectedAndAuthenticated(run);
    EXPECT_FALSE(run.Has(kMetrics + "command-execution.ms"));
    for (const char* member : {"result", "result-size.number", "return-code.number"})
    {
        EXPECT_FALSE(run.Has(kCommandMetrics + member)) << member;
    }
}

TEST_F(SshMonitorTest, StandardOutputIsCapturedUpToTheMaximum)
{
    struct Case
    {
        const char* maximum;
        std::string expectedResult;
    };
    // 2000 bytes, more than one read of a small buffer and more than the maxima below.
    const std::string commands =
        "yes 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ | head -c 2000\n";
    // With "-b 10" only the first 10 of the 2000 output bytes are kept, the start of the first
    // line "yes" prints; with "-b 0" nothing is kept and the size is 0.
    const Case cases[] = {
        {"10", "0123456789"},
        {"0", ""},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(std::string("maximum ") + testCase.maximum);
        // "-b" sets the maximum number of stdout bytes captured; the command itself is the same in
        // both cases.
        const MonitorRun run = RunCommands(commands, {"-b", testCase.maximum});
        ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
        EXPECT_EQ(run.Error(), "") << run.Details();
        EXPECT_TRUE(run.HasDuration(kMetrics + "command-execution.ms"));
        EXPECT_EQ(run.metrics.value(kCommandMetrics + "result", ""), testCase.expectedResult);
        // The defaults "" and 0 equal the expected values of the "0" case, so that case also
        // passes when the metrics are absent.
        EXPECT_EQ(run.metrics.value(kCommandMetrics + "result-size.number", uint64_t{0}),
                  testCase.expectedResult.size());
    }
}

TEST_F(SshMonitorTest, OutputOnlyOnStandardErrorIsCountedNotCaptured)
{
    // Both lines write only to stderr: "oops\n" is 5 bytes and "again\n" is 6, 11 in all, as the
    // log line checks.
    const MonitorRun run = RunCommands("echo oops >&2\necho again >&2\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.Error(), "");
    // With no stdout bytes at all, neither the result nor its size is reported, unlike the "-b 0"
    // case above, which may report an empty result.
    EXPECT_FALSE(run.Has(kCommandMetrics + "result"));
    EXPECT_FALSE(run.Has(kCommandMetrics + "result-size.number"));
    EXPECT_EQ(run.metrics.value(kCommandMetrics + "return-code.number", -1), 0);
    EXPECT_TRUE(run.LogHas("End Reading Data.Total stdout bytes received: 0.Total stderr bytes read: 11."));
}

TEST_F(SshMonitorTest, ACommandThatOutlivesTheBudgetIsACommandExecutionTimeout)
{
    // "-t 2" gives the whole run 2 seconds, and "sleep 30" keeps the shell busy far past them
    // after "started" has been printed.
    const MonitorRun run = RunCommands("echo started\nsleep 30\n", {"-t", "2"});
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.Error(), "kq-ssh.results.error.command-execution-timeout");
    EXPECT_EQ(run.Details().rfind("A timeout occurred. Reason: ", 0), 0u) << run.Details();
    EXPECT_TRUE(run.HasDuration(kMetrics + "command-execution.ms"));
    // The run must end within the 2-second budget given by "-t".
    TestSupport::ExpectEndedWithinBudget(run, std::chrono::seconds(2), true);
}

TEST_F(SshMonitorTest, WrongPasswordIsAnAuthenticationFailure)
{
    // The commands are never run, because authentication fails first.
    const MonitorRun run = Run(Arguments({"-c", Base64("echo never\n")}, "wrong-password"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.Error(), "kq-ssh.results.error.authentication-failed");
    // The status -18 is the value libssh2 returned; the same number appears in the log line below.
    EXPECT_EQ(run.Details(), "User authentication failed with status: -18");
    EXPECT_TRUE(run.HasDuration(kMetrics + "authentication.ms"));
    EXPECT_FALSE(run.Has(kMetrics + "command-execution.ms"));
    EXPECT_TRUE(
        run.LogHas("[INF][ID=it-ssh] User authentication failed. Error : Authentication failed (-18)."));
}

TEST_F(SshMonitorTest, UnresolvableNameIsADnsFailure)
{
    std::vector<std::string> argv = Arguments({});
    // Replaces the "-u" value with a name that the fake DNS set up by WithFakeDns does not
    // resolve, keeping the real port.
    argv[2] = "nowhere.qel.test:" + Servers().Get("QEL_SSH_PORT");
    const MonitorRun run = Run(TestSupport::WithFakeDns(argv));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.Error(), "common.results.error.dns-resolution-failure");
    EXPECT_EQ(
        run.Details().rfind("Failed to resolve hostname: nowhere.qel.test. getaddrinfo() returned: ", 0), 0u)
        << run.Details();
    EXPECT_TRUE(run.HasDuration("common.results.metrics.dns.ms"));
    // Resolution fails before any connect, so neither the connect timing nor the host address may
    // appear.
    EXPECT_FALSE(run.Has("common.results.metrics.connect.ms"));
    EXPECT_FALSE(run.Has("common.results.host.address"));
}

TEST_F(SshMonitorTest, ClosedPortIsAConnectFailure)
{
    std::vector<std::string> argv = Arguments({});
    // A loopback port with nothing listening, so connect fails with ECONNREFUSED, whose text
    // appears in the details.
    argv[2] = "127.0.0.1:" + std::to_string(ClosedPort());
    const MonitorRun run = Run(argv);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.Error(), "common.results.error.unknown-connect-failure");
    EXPECT_EQ(run.Details(), "Connection to 127.0.0.1 failed. Reason: Connection failed: Connection refused");
    EXPECT_TRUE(run.HasDuration("common.results.metrics.connect.ms"));
    EXPECT_FALSE(run.Has(kMetrics + "banner-exchange.ms"));
}

TEST_F(SshMonitorTest, BrokenServersFailTheHandshakeInTheirPhase)
{
    struct Case
    {
        const char* mode;
        const char* error;
        const char* detailsStart;
        bool bannerExchanged;
    };
    // `bannerExchanged` says whether the fake sends an SSH identification line before it fails;
    // only then may a banner-exchange timing appear.
    const Case cases[] = {
        {"silent", "common.results.error.other.too-much-time",
         "A timeout occurred. Reason: SSH handshake timed out.", false},
        {"ssh-ident-close", "kq-ssh.results.error.handshake-failure",
         "Ssh handshake failure. Error : ", true},
        // Not an SSH identification line: no banner is taken, and the handshake waits until its time is up.
        {"non-ssh-greeting", "common.results.error.other.too-much-time",
         "A timeout occurred. Reason: SSH handshake timed out.", false},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mode);
        // The fake listens for the whole iteration and stops when `fake` goes out of scope at its
        // end.
        FakeServer fake(testCase.mode);
        // "-t 1" keeps the cases that wait for a timeout to about a second each.
        std::vector<std::string> argv = Arguments({"-t", "1"});
        argv[2] = fake.Host() + ":" + std::to_string(fake.Port());
        const MonitorRun run = Run(argv);
        ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
        EXPECT_EQ(run.Error(), testCase.error);
        EXPECT_EQ(run.Details().rfind(testCase.detailsStart, 0), 0u) << run.Details();
        EXPECT_TRUE(run.HasDuration("common.results.metrics.connect.ms"));
        EXPECT_EQ(run.HasDuration(kMetrics + "banner-exchange.ms"), testCase.bannerExchanged);
        // The fake closes without reading what it was sent, so the key exchange may end in a reset before or
        // after the banner was read; only without a banner is its absence certain.
        if (!testCase.bannerExchanged)
        {
            EXPECT_FALSE(run.Has(kMetrics + "key-exchange.ms"));
        }
        EXPECT_FALSE(run.Has(kMetrics + "service-request-exchange.ms"));
    }
}

TEST_F(SshMonitorTest, HostileServersCannotHoldTheRunPastItsTimeout)
{
    struct Case
    {
        const char* name;
        const char* mode;
        std::vector<std::string> fakeArguments;
        int timeoutSeconds;
        std::string commands;
        const char* error;
        const char* details;
        std::vector<std::string> durations;
    };
    // The "ssh-drip" fakes relay to the environment's sshd on this port, adding a delay of
    // "--interval" seconds.
    const std::string sshPort = Servers().Get("QEL_SSH_PORT");
    const std::string handshakeTimedOut = "A timeout occurred. Reason: SSH handshake timed out.";
    // `details` points into handshakeTimedOut, which stays alive until the loop over the cases has
    // ended.
    const Case cases[] = {
        // libssh2 reads such lines in a loop that only ends when the socket has nothing more.
        {"lines before the identification, without end",
         "ssh-preident-flood",
         {},
         2,
         "",
         "common.results.error.other.too-much-time",
         handshakeTimedOut.c_str(),
         {"common.results.metrics.connect.ms"}},
        {"accepts the connection, never says a word",
         "silent",
         {},
         2,
         "",
         "common.results.error.other.too-much-time",
         handshakeTimedOut.c_str(),
         {"common.results.metrics.connect.ms"}},
        // A second per answer: the time is up in the key exchange, well after the banner.
        {"every answer of the server a second late",
         "ssh-drip",
         {"--to", sshPort, "--interval", "1"},
         2,
         "",
         "common.results.error.other.too-much-time",
         handshakeTimedOut.c_str(),
         {"common.results.metrics.connect.ms", kMetrics + "banner-exchange.ms"}},
        // Slow answers, then output that never ends: the time is up while reading it.
        {"slow answers, endless output",
         "ssh-drip",
         {"--to", sshPort, "--interval", "0.1"},
         3,
         "while :; do echo x; sleep 0.05; done\n",
         "kq-ssh.results.error.command-execution-timeout",
         "A timeout occurred. Reason: Reading data from the remote shell timed out.",
         {kMetrics + "key-exchange.ms", kMetrics + "authentication.ms", kMetrics + "command-execution.ms"}},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // The fake is bound on the environment's IPv4 host, not on the default address used in the
        // previous test.
        FakeServer fake(testCase.mode, testCase.fakeArguments, Servers().Get("QEL_HOST4"));
        // "-d" turns on the debug log, so the size check at the end also covers what debug logging
        // writes.
        std::vector<std::string> extra{"-t", std::to_string(testCase.timeoutSeconds), "-d"};
        if (!testCase.commands.empty())
        {
            extra.insert(extra.end(), {"-c", Base64(testCase.commands)});
        }
        std::vector<std::string> argv = Arguments(extra);
        argv[2] = fake.Host() + ":" + std::to_string(fake.Port());
        const MonitorRun run = Run(argv);
        ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
        // The results are written to standard output; an empty stdout would mean the run ended
        // without a report.
        ASSERT_FALSE(run.process.standardOutput.empty()) << run.process.standardError;
        EXPECT_EQ(run.Error(), testCase.error) << run.Details();
        EXPECT_EQ(run.Details(), testCase.details);
        for (const std::string& key : testCase.durations)
        {
            EXPECT_TRUE(run.HasDuration(key)) << key << " in " << run.metrics.dump();
        }
        // Each case must end within its own "-t" budget, however the fake delays or floods.
        TestSupport::ExpectEndedWithinBudget(run, std::chrono::seconds(testCase.timeoutSeconds), true);
        // Nothing the server sent is kept in the log, however much it sent: a few lines per phase.
        EXPECT_LT(run.process.standardError.size(), 16384u) << run.process.standardError.substr(0, 2000);
    }
}

TEST_F(SshMonitorTest, DebugModeNeverShowsThePasswordInClear)
{
    // Three mixes of "-d" and "-x"; the password must stay out of the log in each.
    for (const std::vector<std::string>& modes :
         {std::vector<std::string>{"-d"}, std::vector<std::string>{"-d", "-x"},
          std::vector<std::string>{"-x"}})
    {
        std::vector<std::string> extra{"-c", Base64("echo done\n")};
        extra.insert(extra.end(), modes.begin(), modes.end());
        const MonitorRun run = Run(Arguments(extra));
        ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
        EXPECT_EQ(run.Error(), "");
        EXPECT_EQ(run.process.standardError.find(Servers().Get("QEL_PASSWORD")), std::string::npos)
            << run.process.standardError;
        // Debug lines are expected only when "-d" comes first, that is in the first two mixes;
        // "-x" alone must not produce them.
        const bool debug = modes.front() == "-d";
        EXPECT_EQ(run.LogHas("[DBG][ID=it-ssh] "), debug) << run.process.standardError;
    }
}

// Log lines are trimmed before they are written: a password that ends or begins with blanks, or is made of
// them, must still never reach the debug log (the login fails; the password is sent all the same).
TEST_F(SshMonitorTest, PasswordsWithBlanksNeverReachTheLog)
{
    // Trailing blank, leading blank, and blanks only; none of these is the configured password, so
    // the login fails.
    for (const std::string password : {"Zq9Xtrail ", " Zq9Xlead", "   "})
    {
        SCOPED_TRACE("\"" + password + "\"");
        const MonitorRun run = Run(Arguments({"-c", Base64("echo done\n"), "-d"}, password));
        EXPECT_EQ(run.process.exitCode, 0) << run.process.standardError;
        const std::string& log = run.process.standardError;
        EXPECT_NE(log.find("[DBG]"), std::string::npos) << log;
        // For "   " the trimmed text is empty, so only the check on the whole password applies to
        // it.
        const std::string trimmed = QelLibrary::StringUtilities::TrimCopy(password);
        EXPECT_EQ(log.find(password), std::string::npos) << log;
        EXPECT_TRUE(trimmed.empty() || log.find(trimmed) == std::string::npos) << log;
    }
}

TEST_F(SshMonitorTest, JsonInputAndAnIpv6Literal)
{
    // Capabilities and Settings given as one JSON line on standard input take the place of
    // command-line flags; the IPv6 literal is bracketed so its colons are not read as the port
    // separator.
    const std::string input =
        json{{"Capabilities",
              {{"test.common.url", "[" + Servers().Get("QEL_HOST6") + "]:" + Servers().Get("QEL_SSH_PORT")},
               {"test.common.use-ipv6", true},
               {"common.test.test-id", "it-ssh-json"},
               {"common.test.auth-username", Servers().Get("QEL_USER")},
               {"common.test.auth-password", Servers().Get("QEL_PASSWORD")},
               {"common.test.send-data-bytes", Base64("echo six6\n")}}},
             {"Settings", {{"DataDirectory", "/tmp/"}}}}
            .dump() +
        "\n";
    ProcessOptions options;
    options.standardInput = input;
    // Only the program path is passed, so every setting comes from the JSON input.
    const MonitorRun run = Run({TestSupport::BuiltProgram("ssh_monitor")}, options);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.Error(), "") << run.Details();
    EXPECT_EQ(run.metrics.value("common.results.host.address", ""), Servers().Get("QEL_HOST6"));
    EXPECT_EQ(run.metrics.value(kCommandMetrics + "result", ""), "six6\n");
}

TEST_F(SshMonitorTest, CommandTextLargerThanOnePacketIsSentWhole)
{
    // 200 kB of no-op lines, many channel packets' worth, then the one line that shows all arrived.
    std::string commands;
    // 100000 lines of ":\n" make 200000 bytes, 200014 with the final echo line, or 266688
    // characters once Base64-encoded.
    for (int line = 0; line < 100000; ++line)
    {
        commands += ":\n";
    }
    commands += "echo all-sent\n";
    // "MaxCommandLength" 300000 is above both 200014 and 266688, so the command text is not
    // refused for its length.
    const std::string input = json{{"Capabilities",
                                    {{"test.common.url", m_target},
                                     {"test.common.use-ipv6", false},
                                     {"common.test.auth-username", Servers().Get("QEL_USER")},
                                     {"common.test.auth-password", Servers().Get("QEL_PASSWORD")},
                                     {"common.test.send-data-bytes", Base64(commands)}}},
                                   {"Settings", {{"DataDirectory", "/tmp/"}, {"MaxCommandLength", 300000}}}}
                                  .dump() +
                              "\n";
    ProcessOptions options;
    options.standardInput = input;
    const MonitorRun run = Run({TestSupport::BuiltProgram("ssh_monitor")}, options);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.standardError;
    EXPECT_EQ(run.Error(), "") << run.Details();
    // Only the final echo writes to stdout, so "all-sent\n" arrives only if every line before it
    // was received.
    EXPECT_EQ(run.metrics.value(kCommandMetrics + "result", ""), "all-sent\n");
}

TEST_F(SshMonitorTest, SigquitDuringACommandEndsTheRunAtOnce)
{
    ProcessOptions options;
    // SIGQUIT is signal 3, which the log line below names as "[3] - Quit".
    options.signalNumber = SIGQUIT;
    // The signal is sent once stderr shows that the commands were written, so it lands while
    // "sleep 30" is running.
    options.signalWhenErrorContains = "Commands written to shell for execution.";
    const MonitorRun run = Run(Arguments({"-c", Base64("sleep 30\n")}), options);
    ASSERT_TRUE(run.process.signalSent);
    // Exit code 1 and an empty stdout: no results are reported for a run ended by the signal.
    EXPECT_EQ(run.process.exitCode, 1);
    EXPECT_TRUE(run.process.standardOutput.empty());
    EXPECT_TRUE(run.LogHas("[SSH QEL] Received signal: [3] - Quit. Exiting...\n"))
        << run.process.standardError;
    // 10 seconds is well below the 30-second sleep, so passing means the run did not wait for the
    // command.
    EXPECT_LT(run.wallTime, std::chrono::milliseconds(10000));
}

TEST_F(SshMonitorTest, HelpGoesToTheLogOnly)
{
    // "-h" must exit with 0 and write its text to stderr, leaving stdout empty.
    const MonitorRun run = Run({TestSupport::BuiltProgram("ssh_monitor"), "-h"});
    EXPECT_EQ(run.process.exitCode, 0);
    EXPECT_TRUE(run.process.standardOutput.empty());
    EXPECT_TRUE(run.LogHas("Native CLI monitor for SSH tests.")) << run.process.standardError;
}
