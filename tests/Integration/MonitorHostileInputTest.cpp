/*
 * Starts the built FTP and SSH monitor programs as child processes with settings and surroundings
 * meant to break them, then checks their exit status, standard output and log. Ftp and Ssh put the
 * program path in front of an option list. RunWithInput feeds a settings line on standard input,
 * and FtpJson and SshJson wrap extra capability members in a full settings document. RunInHarness
 * hands a run to a Python script that controls the child's standard output and reports its /proc
 * entries and exit status as key=value lines. Every target is a closed loopback port, so a monitor
 * still writes its result document without any server.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestSupport/ProcessRunner.h"

// Both monitors run as processes with hostile settings and a hostile environment. Nothing here needs the
// local servers: a monitor aimed at a closed loopback port still writes a result document.
namespace
{
using TestSupport::BuiltProgram;
using TestSupport::ProcessOptions;
using TestSupport::ProcessResult;
using TestSupport::RunProcess;

// Nothing listens on port 1 of the loopback address in these tests, so each connect fails quickly
// and the monitor still reaches its result document.
const std::string ClosedFtpUrl = "kq-ftp://127.0.0.1:1/x";
// Placed in passwords and URLs; the tests then assert that this exact text appears in no log,
// output or command line.
const std::string Secret = "Zx9SecretQ";

// Prepends the program path to the options. With no options, the monitor takes its settings as
// JSON from standard input, as the JSON cases show.
std::vector<std::string> Ftp(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), BuiltProgram("ftp_monitor"));
    return arguments;
}

std::vector<std::string> Ssh(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), BuiltProgram("ssh_monitor"));
    return arguments;
}

// The newline ends the settings line. Cases that set everything by options pass an empty line, so
// the child reads just a newline.
ProcessResult RunWithInput(const std::vector<std::string>& argv, const std::string& line)
{
    ProcessOptions options;
    options.standardInput = line + "\n";
    return RunProcess(argv, options);
}

// The fixed capabilities end with a comma, so `members` must be one or more complete JSON members
// with no trailing comma.
std::string FtpJson(const std::string& members)
{
    return R"({"Capabilities":{"test.common.use-ipv6":false,"test.common.url":")" + ClosedFtpUrl +
           R"(","kq-ftp.file-size":true,)" + members + R"(},"Settings":{"DataDirectory":"/tmp"}})";
}

std::string SshJson(const std::string& members)
{
    return R"({"Capabilities":{"test.common.use-ipv6":false,"test.common.url":"127.0.0.1:1",)"
           R"("common.test.auth-username":"u",)" +
           members + R"(},"Settings":{"DataDirectory":"/tmp"}})";
}

// Runs `argv` under a small harness that gives it `stdoutMode` for standard output ("closed-pipe": a pipe
// whose reader is gone; "full-pipe": a pipe nobody reads), waits a moment, reads its /proc entries, sends
// SIGTERM and prints what it saw as "key=value" lines.
std::map<std::string, std::string> RunInHarness(const std::string& stdoutMode,
                                                const std::vector<std::string>& argv)
{
    // The parent drops its write end after starting the child. In closed-pipe mode the reader is
    // already closed, so every child write fails; in full-pipe mode the child blocks once the
    // unread pipe fills. The log goes to a temporary file, with newlines turned into '|' so it
    // stays on one key=value line. A child still alive after 10 s is killed and reported as
    // status=hung. The core entry holds the soft and hard columns of the core-size line.
    static const char* const harness = R"PY(
import os, signal, subprocess, sys, tempfile, time
mode, argv = sys.argv[1], sys.argv[2:]
reader, writer = os.pipe()
if mode == "closed-pipe":
    os.close(reader)
error = tempfile.TemporaryFile()
child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=writer, stderr=error)
os.close(writer)
if mode == "full-pipe":
    time.sleep(1.5)
    with open("/proc/%d/cmdline" % child.pid, "rb") as f:
        print("cmdline=" + f.read().replace(b"\0", b" ").decode(errors="replace")[:200])
    with open("/proc/%d/limits" % child.pid) as f:
        core = [l for l in f if l.startswith("Max core file size")][0].split()
        print("core=" + core[4] + "/" + core[5])
    child.send_signal(signal.SIGTERM)
try:
    status = child.wait(timeout=10)
    print("status=%d" % status)
except subprocess.TimeoutExpired:
    print("status=hung")
    child.kill()
    child.wait()
error.seek(0)
print("log=" + error.read().decode(errors="replace").replace("\n", "|"))
)PY";
    // With -c, stdoutMode becomes sys.argv[1] and the monitor's command follows it.
    std::vector<std::string> command = {"python3", "-c", harness, stdoutMode};
    command.insert(command.end(), argv.begin(), argv.end());
    const ProcessResult result = RunProcess(command);
    std::map<std::string, std::string> seen;
    std::size_t start = 0;
    while (start < result.standardOutput.size())
    {
        const std::size_t end = result.standardOutput.find('\n', start);
        const std::string line = result.standardOutput.substr(start, end - start);
        // Splits at the first '=' only, so values may themselves hold '='. Lines without one are
        // skipped, a repeated key keeps its last value, and a last line with no newline is read to
        // the end.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
        {
            seen[line.substr(0, equals)] = line.substr(equals + 1);
        }
        start = end == std::string::npos ? result.standardOutput.size() : end + 1;
    }
    // This is the harness's own status; the monitor's status arrives as the status key.
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return seen;
}
}  // namespace

// Every case must end with status 1, no document, the invalid-input prefix and its own message
// fragment, and must show no trace of Secret. The ID is empty because no case passes -i.
TEST(MonitorHostileInputTest, HostileSettingsAreRefusedAsInvalidInputWithoutACrash)
{
    // Valid JSON nested 100000 levels deep, far past the limit of 64.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // A pattern of 100001 characters against a limit of 1024, tried both through -B and through
    // the JSON bypass list.
    const std::string parentheses = std::string(50000, '(') + "a" + std::string(50000, ')');
    const struct
    {
        std::vector<std::string> argv;
        std::string input;
        std::string logged;
    } cases[] = {
        {Ftp({}), FtpJson(R"("common.test.auth-password":)" + deep), "It nests deeper than 64 levels."},
        {Ssh({}), SshJson(R"("common.test.auth-password":)" + deep), "It nests deeper than 64 levels."},
        {Ftp({"-u", ClosedFtpUrl, "-G", "-P", "127.0.0.1:3", "-B", parentheses}), "",
         "Invalid proxy bypass-list entry: a pattern may hold at most 1024 characters."},
        {Ftp({}), FtpJson(R"("test.proxy.bypass-list":")" + parentheses + "\""),
         "Invalid proxy bypass-list entry: a pattern may hold at most 1024 characters."},
        {Ftp({"-u", ClosedFtpUrl, "-G", "-B", "(a)\\100000000000000000000"}), "",
         "a back-reference or repetition count may have at most 5 digits."},
        {Ftp({"-u", ClosedFtpUrl, "-G", "-b", "1e9"}), "",
         "stoll. Invalid maximum download bytes: 1e9. Must be a valid integer."},
        {Ftp({}), FtpJson(R"("common.test.max-downloads-bytes":1e300)"),
         "stoll. Invalid maximum download bytes: 1e+300. Must be a valid integer."},
        {Ssh({"-u", "127.0.0.1:1", "-n", "u", "-p", "x", "-b", "1e9"}), "", "1e9. Must be a valid integer."},
        {Ftp({"-u", ClosedFtpUrl, "-G", "-d", "-n", "u", "-p", Secret + "\nDELE victim.txt"}), "",
         "The password must not contain control characters."},
        {Ssh({}), SshJson(R"("common.test.auth-password":"pw\u0000junk")"),
         "The password must not contain control characters."},
        {Ssh({"-u", "kq-ssh://u:" + Secret + "@127.0.0.1:0", "-n", "u", "-p", "x"}), "",
         "kq-ssh://127.0.0.1:0 is not valid."},
    };
    for (const auto& c : cases)
    {
        const ProcessResult result = RunWithInput(c.argv, c.input);
        SCOPED_TRACE(c.logged);
        EXPECT_EQ(result.exitCode, 1) << result.standardError.substr(0, 500);
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_NE(result.standardError.find("[ERR][ID=] Invalid test input: "), std::string::npos)
            << result.standardError.substr(0, 500);
        EXPECT_NE(result.standardError.find(c.logged), std::string::npos)
            << result.standardError.substr(0, 500);
        EXPECT_EQ(result.standardError.find(Secret), std::string::npos) << "the log shows the secret";
    }
}

// The password holds '@', so only a split at the last '@' yields host 127.0.0.1. An earlier split
// would leave rd12 in the host name, which neither the document nor the log may show.
TEST(MonitorHostileInputTest, UserInformationEndsAtTheLastAtSign)
{
    const ProcessResult result = RunProcess(Ftp({"-u", "kq-ftp://u:Pw@rd12@127.0.0.1:1/x", "-G", "-t", "5"}));
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_NE(result.standardOutput.find(R"("common.results.host.name":"127.0.0.1")"), std::string::npos)
        << result.standardOutput;
    EXPECT_EQ(result.standardOutput.find("rd12"), std::string::npos) << result.standardOutput;
    EXPECT_EQ(result.standardError.find("rd12"), std::string::npos) << result.standardError;
}

// A log that cannot be written must not cost the document.
TEST(MonitorHostileInputTest, UnwritableStandardErrorStillGivesTheDocument)
{
    for (const auto& argv : {Ftp({"-u", ClosedFtpUrl, "-G", "-t", "5"}),
                             Ssh({"-u", "127.0.0.1:1", "-n", "u", "-p", "x", "-t", "5"})})
    {
        // Standard error goes to /dev/full, where every write fails with ENOSPC. The lone sh fills
        // $0, so the monitor's arguments become "$@".
        std::vector<std::string> command = {"sh", "-c", "exec \"$@\" 2>/dev/full", "sh"};
        command.insert(command.end(), argv.begin(), argv.end());
        const ProcessResult result = RunProcess(command);
        EXPECT_EQ(result.exitCode, 0) << argv[0];
        // rfind at position 0 tests that the output starts with the document.
        EXPECT_EQ(result.standardOutput.rfind("{\"MonitorResults\":", 0), 0u) << result.standardOutput;
    }
}

// A reader that went away turns into a failed write with its own status and a log line, not a silent death.
TEST(MonitorHostileInputTest, ClosedStandardOutputGivesTheDocumentWriteStatus)
{
    for (const auto& argv : {Ftp({"-u", ClosedFtpUrl, "-G", "-t", "5"}),
                             Ssh({"-u", "127.0.0.1:1", "-n", "u", "-p", "x", "-t", "5"})})
    {
        const auto seen = RunInHarness("closed-pipe", argv);
        // Expects status 2 and the write-failure log line, rather than death by SIGPIPE, which
        // Python would report as a negative status.
        EXPECT_EQ(seen.count("status") ? seen.at("status") : "", "2") << argv[0];
        EXPECT_NE(seen.count("log") ? seen.at("log").find("The result document could not be written.")
                                    : std::string::npos,
                  std::string::npos)
            << (seen.count("log") ? seen.at("log") : "");
    }
}

// Blocked writing a large document to a pipe nobody reads, each monitor shows no password in its command
// line, can write no core file, and still ends at once on SIGTERM.
TEST(MonitorHostileInputTest, BlockedOnAFullPipeWithoutSecretsInTheCommandLine)
{
    // 120000 bytes of ID make the document larger than the default 64 KiB Linux pipe, so the
    // monitor is still blocked in its write when the harness reads /proc.
    const std::string largeId(120000, 'i');
    // Secrets arrive as a separate -p value, in --proxy-password= form, and for SSH glued to -p;
    // each form must vanish from the command line.
    for (const auto& argv : {Ftp({"-u", ClosedFtpUrl, "-G", "-t", "5", "-i", largeId, "-n", "u", "-p", Secret,
                                  "-P", "127.0.0.1:3", "-N", "pu", "--proxy-password=" + Secret}),
                             Ssh({"-u", "127.0.0.1:1", "-n", "u", "-p" + Secret, "-t", "5", "-i", largeId})})
    {
        const auto seen = RunInHarness("full-pipe", argv);
        ASSERT_TRUE(seen.count("cmdline")) << argv[0];
        EXPECT_EQ(seen.at("cmdline").find(Secret), std::string::npos) << seen.at("cmdline");
        // The first "-u " must follow a space, which shows that -u itself survives while the
        // secret values are hidden. If -u were gone, find gives npos, and npos + 1 wraps to 0, so
        // the check fails.
        EXPECT_EQ(seen.at("cmdline").find("-u "), seen.at("cmdline").find(" -u ") + 1) << "other values stay";
        EXPECT_EQ(seen.count("core") ? seen.at("core") : "", "0/0");
        // Status 1 after SIGTERM means the monitor handled the signal and exited; a hang gives
        // status=hung, and dying by the signal gives -15.
        EXPECT_EQ(seen.count("status") ? seen.at("status") : "", "1")
            << (seen.count("log") ? seen.at("log") : "");
        EXPECT_NE(seen.count("log") ? seen.at("log").find("Received signal: [15] - Terminated.")
                                    : std::string::npos,
                  std::string::npos);
    }
}
