#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "QelLibrary/Process/MonitorProcess.h"
#include "TestSupport/Pipe.h"

using QelLibrary::Process::MonitorProcess;
using QelLibrary::QelDomain::Deadline;

namespace
{
char** Arguments()
{
    static char program[] = "prog";
    static char* argv[] = {program, nullptr};
    return argv;
}

struct ChildOutcome
{
    bool exited = false;
    int exitCode = -1;
    int termSignal = 0;
    bool hung = false;
    std::string standardError;
};

// Runs `body` in a child whose standard output is a pipe nobody reads (or a closed pipe) and whose standard
// error is collected; sends `signalNumber` once `signalAfter` has passed, and kills it when it has not ended
// within `hangBound`.
ChildOutcome RunChild(const std::function<int()>& body, bool closeOutputReader, int signalNumber,
                      std::chrono::milliseconds signalAfter, std::chrono::milliseconds hangBound)
{
    TestSupport::Pipe output;
    TestSupport::Pipe error;
    if (closeOutputReader)
    {
        // Closed before the child exists: closed after the fork, the child could write before the parent
        // got to it, and the write would succeed.
        output.CloseRead();
    }
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(output.Write(), STDOUT_FILENO);
        dup2(error.Write(), STDERR_FILENO);
        _exit(body());
    }
    output.CloseWrite();
    error.CloseWrite();
    ChildOutcome outcome;
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    bool signalled = signalNumber == 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (!signalled && elapsed >= signalAfter)
        {
            kill(child, signalNumber);
            signalled = true;
        }
        if (elapsed >= hangBound)
        {
            outcome.hung = true;
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(error.Read(), buffer, sizeof(buffer))) > 0)
    {
        outcome.standardError.append(buffer, static_cast<std::size_t>(count));
    }
    outcome.exited = WIFEXITED(status);
    outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.termSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}
}  // namespace

TEST(MonitorProcessTest, NoCoreDumpsAndSigpipeIgnored)
{
    const ChildOutcome outcome = RunChild(
        []
        {
            const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_CORE, &unlimited);
            const MonitorProcess process(1, Arguments(), "[T] ", ".");
            rlimit core{};
            getrlimit(RLIMIT_CORE, &core);
            struct sigaction pipeAction
            {
            };
            sigaction(SIGPIPE, nullptr, &pipeAction);
            const bool fine = core.rlim_cur == 0 && core.rlim_max == 0 && prctl(PR_GET_DUMPABLE) == 0 &&
                              pipeAction.sa_handler == SIG_IGN;
            return fine ? 0 : 3;
        },
        false, 0, std::chrono::milliseconds(0), std::chrono::seconds(20));
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0) << "core dumps still possible or SIGPIPE not ignored";
}

// A write to a closed standard output fails with EPIPE instead of killing the process without a word.
TEST(MonitorProcessTest, WritingToAClosedOutputFailsInsteadOfKilling)
{
    const ChildOutcome outcome = RunChild(
        []
        {
            const MonitorProcess process(1, Arguments(), "[T] ", ".");
            const ssize_t written = write(STDOUT_FILENO, "x", 1);
            return written < 0 && errno == EPIPE ? 0 : 3;
        },
        true, 0, std::chrono::milliseconds(0), std::chrono::seconds(20));
    EXPECT_EQ(outcome.termSignal, 0);
    EXPECT_EQ(outcome.exitCode, 0);
}

// Every termination signal, also one that arrives while the main code is blocked in a write: the handler ends
// the process at once with its one line and status 1, without touching the stream or its lock.
TEST(MonitorProcessTest, EveryTerminationSignalEndsTheProcessWithItsLine)
{
    const struct
    {
        int signalNumber;
        const char* line;
    } cases[] = {
        {SIGTERM, "[T] Received signal: [15] - Terminated. Bye.\n"},
        {SIGINT, "[T] Received signal: [2] - Interrupt. Bye.\n"},
        {SIGHUP, "[T] Received signal: [1] - Hangup. Bye.\n"},
        {SIGQUIT, "[T] Received signal: [3] - Quit. Bye.\n"},
        {SIGABRT, "[T] Received signal: [6] - Aborted. Bye.\n"},
    };
    for (const auto& signalCase : cases)
    {
        SCOPED_TRACE(signalCase.line);
        const ChildOutcome outcome = RunChild(
            []
            {
                const MonitorProcess process(1, Arguments(), "[T] ", ". Bye.");
                QelLibrary::Process::SetRunLimit(Deadline::After(std::chrono::seconds(30)));
                std::cout << std::string(4 << 20, 'x') << std::flush;
                return 0;
            },
            false, signalCase.signalNumber, std::chrono::milliseconds(300), std::chrono::seconds(10));
        EXPECT_FALSE(outcome.hung) << "the handler blocked on the stream";
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.standardError, signalCase.line);
    }
}

// Nobody reads standard output: the document's write gives up at the run's limit plus the grace, and the
// stream says it failed.
TEST(MonitorProcessTest, ADocumentThatCannotGoOutFailsByTheLimitPlusTheGrace)
{
    const auto start = std::chrono::steady_clock::now();
    const ChildOutcome outcome = RunChild(
        []
        {
            const MonitorProcess process(1, Arguments(), "[T] ", ".");
            QelLibrary::Process::SetRunLimit(Deadline::After(std::chrono::milliseconds(200)));
            std::cout << std::string(4 << 20, 'x') << std::flush;
            return std::cout.good() ? 0 : 2;
        },
        false, 0, std::chrono::milliseconds(0), std::chrono::seconds(20));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(outcome.hung);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_GE(elapsed, std::chrono::milliseconds(200) + MonitorProcess::kDocumentGrace);
}

// With every standard descriptor closed at start, the process's own files never take their numbers, and the
// document counts as not written instead of going into one of them.
TEST(MonitorProcessTest, ClosedStandardDescriptorsAreReservedAndTheDocumentFails)
{
    const ChildOutcome outcome = RunChild(
        []
        {
            close(STDIN_FILENO);
            close(STDOUT_FILENO);
            close(STDERR_FILENO);
            const MonitorProcess process(1, Arguments(), "[T] ", ".");
            const int opened = open("/dev/null", O_RDONLY);
            if (opened <= STDERR_FILENO)
            {
                return 3;
            }
            std::cout << "{}" << std::flush;
            return std::cout.good() ? 0 : 2;
        },
        false, 0, std::chrono::milliseconds(0), std::chrono::seconds(20));
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 2) << "3: a new file took a standard number; 0: the document went nowhere";
}

TEST(MonitorProcessTest, WipesOnlyTheRestOfARememberedArgument)
{
    char program[] = "prog";
    char shortForm[] = "-pSECRET1";
    char longForm[] = "--password=SECRET2";
    char separate[] = "SECRET3";
    char* argv[] = {program, shortForm, longForm, separate, nullptr};
    QelLibrary::Process::RememberProcessArguments(4, argv);
    QelLibrary::Process::WipeProcessArgumentFrom(shortForm + 2);
    QelLibrary::Process::WipeProcessArgumentFrom(longForm + 11);
    QelLibrary::Process::WipeProcessArgumentFrom(separate);
    const std::string unrelated = "SECRET4";
    QelLibrary::Process::WipeProcessArgumentFrom(unrelated.c_str());
    QelLibrary::Process::RememberProcessArguments(0, nullptr);

    EXPECT_EQ(std::string(shortForm, sizeof(shortForm)), std::string("-p\0\0\0\0\0\0\0\0", 10));
    EXPECT_EQ(std::string(longForm, 11), "--password=");
    EXPECT_EQ(std::string(longForm + 11, 8), std::string(8, '\0'));
    EXPECT_EQ(std::string(separate, 8), std::string(8, '\0'));
    EXPECT_EQ(unrelated, "SECRET4");
    EXPECT_STREQ(program, "prog");
}
