// Runs the built monitors with the standard descriptors an agent or a shell may hand them: a pipe nobody
// reads (full), a closed descriptor. Each run ends by its limit plus the document's grace, with the exit
// status the README gives, and a complete document whenever the status is 0. Also the termination signals,
// sent as soon as the process has written its first line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "QelLibrary/Process/MonitorProcess.h"
#include "TestSupport/BuildFlavour.h"
#include "TestSupport/DocumentValidator.h"
#include "TestSupport/MonitorRun.h"
#include "TestSupport/Pipe.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/ServersEnvironment.h"

using QelLibrary::Process::MonitorProcess;
using namespace std::chrono_literals;

namespace
{
// The time limit passed to both monitors with -t; the test's wall-time bound adds the document
// grace and a late margin to it.
constexpr int kBudgetSeconds = 2;

// How one standard stream of the child is set up; RunWithEdges takes one value for stdout and one
// for stderr.
enum class Edge
{
    Read,    // a pipe the test reads as the monitor writes
    Full,    // a pipe filled before the start and never read
    Closed,  // no descriptor at all
};

// What one run leaves behind: exitCode stays -1 unless the child exited normally, and termSignal
// stays 0 unless a signal ended it.
struct EdgeRun
{
    int exitCode = -1;
    int termSignal = 0;
    std::chrono::milliseconds wallTime{0};
    std::string standardOutput;
    std::string standardError;
};

// Moves what the pipe holds into `text`; false at its end.
bool Collect(int descriptor, std::string& text)
{
    char buffer[65536];
    const ssize_t count = read(descriptor, buffer, sizeof(buffer));
    if (count > 0)
    {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    // Zero (end of file) and -1 (an error, such as EAGAIN on a non-blocking pipe) both give false,
    // so the draining loops after the run stop on either.
    return count > 0;
}

// Starts `argv` with standard input on /dev/null (or closed with everything else) and the given output edges;
// kills it when it outlives `hangBound`.
EdgeRun RunWithEdges(const std::vector<std::string>& argv, Edge output, Edge error,
                     std::chrono::milliseconds hangBound)
{
    // Both pipes exist for every edge, so the child's dup2 calls always have write ends; a Closed
    // stream is closed again after its dup2.
    TestSupport::Pipe outputPipe;
    TestSupport::Pipe errorPipe;
    for (const auto& [edge, pipe] : {std::pair{output, &outputPipe}, std::pair{error, &errorPipe}})
    {
        if (edge == Edge::Full)
        {
            // Filled before the fork, so the monitor finds no room on that stream from its very
            // first write.
            pipe->Fill();
        }
    }
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
    {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    // Timing starts before fork, so wallTime includes the child's start-up.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(outputPipe.Write(), STDOUT_FILENO);
        dup2(errorPipe.Write(), STDERR_FILENO);
        // Standard input is closed only in the all-closed case; otherwise it stays on /dev/null.
        if (output == Edge::Closed && error == Edge::Closed)
        {
            close(STDIN_FILENO);
        }
        if (output == Edge::Closed)
        {
            close(STDOUT_FILENO);
        }
        if (error == Edge::Closed)
        {
            close(STDERR_FILENO);
        }
        // 127 reports a failed exec, the same status a shell gives for a program it cannot run.
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    // The parent drops its write ends so that a read end reaches end of file once the child and
    // anything it started have closed theirs.
    outputPipe.CloseWrite();
    errorPipe.CloseWrite();
    EdgeRun run;
    int status = 0;
    // Polls in 10 ms steps until the child is reaped; when neither stream is Read the poll set is
    // empty, and the call is only a 10 ms wait.
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        // A backstop only: after SIGKILL the run reports exitCode -1 and termSignal SIGKILL, which
        // the caller's expectations then flag.
        if (std::chrono::steady_clock::now() - start > hangBound)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::vector<pollfd> readable;
        for (const auto& [edge, pipe] : {std::pair{output, &outputPipe}, std::pair{error, &errorPipe}})
        {
            if (edge == Edge::Read && pipe->Read() >= 0)
            {
                readable.push_back(pollfd{pipe->Read(), POLLIN, 0});
            }
        }
        poll(readable.data(), readable.size(), 10);
        for (const pollfd& ready : readable)
        {
            // POLLHUP is included so the last bytes and the end of a pipe whose writer has closed
            // are taken too.
            if ((ready.revents & (POLLIN | POLLHUP)) != 0)
            {
                Collect(ready.fd, ready.fd == outputPipe.Read() ? run.standardOutput : run.standardError);
            }
        }
    }
    run.wallTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // What is left: the rest of a read pipe, or what reached a full one once the monitor is gone.
    fcntl(outputPipe.Read(), F_SETFL, O_NONBLOCK);
    fcntl(errorPipe.Read(), F_SETFL, O_NONBLOCK);
    while (Collect(outputPipe.Read(), run.standardOutput))
    {
    }
    while (Collect(errorPipe.Read(), run.standardError))
    {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.termSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

// Builds the failure message: status and signal, wall time, up to 500 bytes of stdout after any
// leading '#' characters (nothing if stdout is only '#'), and the last 2000 bytes of stderr.
std::string Describe(const EdgeRun& run)
{
    return "exit " + std::to_string(run.exitCode) + " (signal " + std::to_string(run.termSignal) +
           ") after " + std::to_string(run.wallTime.count()) + " ms\nstdout (first 500 bytes): " +
           run.standardOutput.substr(run.standardOutput.find_first_not_of('#') == std::string::npos
                                         ? run.standardOutput.size()
                                         : run.standardOutput.find_first_not_of('#'),
                                     500) +
           "\nstderr (last 2000 bytes):\n" +
           run.standardError.substr(run.standardError.size() > 2000 ? run.standardError.size() - 2000 : 0);
}

// One row of the table: the two edges, whether -d is appended, and the exit status the run must
// end with.
struct EdgeCase
{
    std::string name;
    Edge output;
    Edge error;
    bool debug;
    int exitStatus;
};

class OutputEdgesTest : public TestSupport::ServersTest
{
protected:
    // The URL joins host, FTP port and upload directory with the file edges.bin; the credentials
    // come from the same servers environment, and -t carries the shared budget.
    std::vector<std::string> FtpMonitor(bool debug) const
    {
        const std::string url = "kq-ftp://" + Servers().Get("QEL_HOST4") + ":" +
                                Servers().Get("QEL_FTP_PORT") + Servers().Get("QEL_UPLOAD_DIR") +
                                "/edges.bin";
        std::vector<std::string> argv = {TestSupport::BuiltProgram("ftp_monitor"),
                                         "-u",
                                         url,
                                         "-n",
                                         Servers().Get("QEL_USER"),
                                         "-p",
                                         Servers().Get("QEL_PASSWORD"),
                                         "-m",
                                         "-U",
                                         "-S",
                                         "70000",
                                         "-D",
                                         "-X",
                                         "-t",
                                         std::to_string(kBudgetSeconds)};
        if (debug)
        {
            argv.push_back("-d");
        }
        return argv;
    }

    // Host and SSH port go in one -u value; the credentials come from the servers environment, and
    // -t carries the same budget as for ftp_monitor.
    std::vector<std::string> SshMonitor(bool debug) const
    {
        std::vector<std::string> argv = {TestSupport::BuiltProgram("ssh_monitor"), "-u",
                                         Servers().Get("QEL_HOST4") + ":" + Servers().Get("QEL_SSH_PORT"),
                                         "-n", Servers().Get("QEL_USER"), "-p", Servers().Get("QEL_PASSWORD"),
                                         // seq 1 20000
                                         "-c", "c2VxIDEgMjAwMDAK", "-t", std::to_string(kBudgetSeconds)};
        if (debug)
        {
            argv.push_back("-d");
        }
        return argv;
    }
};

TEST_F(OutputEdgesTest, EveryRunEndsByItsLimitWithTheStatusTheReadmeGives)
{
    // IsSkipped comes from the servers fixture; when it reports true the test ends here with no
    // expectations.
    if (IsSkipped())
    {
        return;
    }
    // A full or closed stdout must give status 2; the cases that leave stdout readable expect 0.
    const std::vector<EdgeCase> cases = {
        {"stderr full", Edge::Read, Edge::Full, false, 0},
        {"stderr full with -d", Edge::Read, Edge::Full, true, 0},
        {"stdout full", Edge::Full, Edge::Read, false, 2},
        {"stdout closed", Edge::Closed, Edge::Read, false, 2},
        {"stderr closed", Edge::Read, Edge::Closed, true, 0},
        {"all three closed", Edge::Closed, Edge::Closed, false, 2},
    };
    // For example, a 2 s budget gives 2 s plus the document grace plus the late margin; the kill
    // bound below is 20 s beyond that, so an overrun shows as a failed wall-time expectation
    // rather than as a killed run.
    const std::chrono::milliseconds bound =
        std::chrono::seconds(kBudgetSeconds) + MonitorProcess::kDocumentGrace + TestSupport::LateMargin();
    for (const std::string program : {"ftp_monitor", "ssh_monitor"})
    {
        for (const EdgeCase& c : cases)
        {
            SCOPED_TRACE(program + ", " + c.name);
            const std::vector<std::string> argv =
                program == "ftp_monitor" ? FtpMonitor(c.debug) : SshMonitor(c.debug);
            const EdgeRun run = RunWithEdges(argv, c.output, c.error, bound + 20s);
            EXPECT_EQ(run.exitCode, c.exitStatus) << Describe(run);
            EXPECT_LE(run.wallTime, bound) << Describe(run);
            // A zero exit promises a complete document, so stdout is validated against the
            // program's schema under docs.
            if (run.exitCode == 0)
            {
                const std::string schema = TestSupport::SourcePath("docs/" + program + ".schema.json");
                EXPECT_EQ(TestSupport::DocumentValidator::Shared().Problems(schema, run.standardOutput), "")
                    << Describe(run);
            }
            // The message is checked only when stderr is read; with a Closed stderr nothing
            // reaches the test.
            if (c.exitStatus == 2 && c.error == Edge::Read)
            {
                EXPECT_NE(run.standardError.find("The result document could not be written."),
                          std::string::npos)
                    << Describe(run);
            }
        }
    }
}

// SIGINT and SIGHUP end ssh_monitor as they end ftp_monitor, also as soon as its first line is out: the
// handlers are installed before it is written.
TEST(MonitorSignalsTest, EveryTerminationSignalRightAfterStartGivesTheLineAndStatusOne)
{
    for (const std::string program : {"ftp_monitor", "ssh_monitor"})
    {
        for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        {
            SCOPED_TRACE(program + " signal " + std::to_string(signalNumber));
            TestSupport::ProcessOptions options;
            options.keepInputOpen = true;  // waits for its input line
            options.signalNumber = signalNumber;
            // The signal goes out once stderr holds this text, so it lands right after the
            // process's first line.
            options.signalWhenErrorContains = "Current process ID";
            options.timeout = 20s;
            const TestSupport::ProcessResult result =
                TestSupport::RunProcess({TestSupport::BuiltProgram(program)}, options);
            EXPECT_TRUE(result.signalSent);
            // A termSignal of 0 with exit code 1 shows a handler caught the signal and the process
            // exited on its own rather than being ended by the signal.
            EXPECT_EQ(result.termSignal, 0) << result.standardError;
            EXPECT_EQ(result.exitCode, 1) << result.standardError;
            EXPECT_NE(result.standardError.find("Received signal: [" + std::to_string(signalNumber) + "]"),
                      std::string::npos)
                << result.standardError;
        }
    }
}
}  // namespace
