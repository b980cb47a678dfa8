/*
 * Starts a program with fork and execvpe, its three standard streams on pipes, and supervises it
 * from the parent in a poll loop. Everything exec needs is built before fork, so the child only
 * moves descriptors and execs. The loop feeds standard input, drains both outputs, sends the
 * optional signal through ChildWatch, and ends either by reaping the child or by killing its
 * process group at the timeout.
 */
#include "TestSupport/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "TestSupport/Pipe.h"

extern char** environ;

namespace TestSupport
{
namespace
{
using Clock = std::chrono::steady_clock;

// Strings for execve are built before fork: the child of a threaded program may not allocate.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        // Entries named in extra are dropped here and appended below, so PATH=/bin with extra
        // {PATH: /x} yields the single entry PATH=/x.
        if (extra.count(text.substr(0, text.find('='))) == 0)
        {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : extra)
    {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    // The pointers point into `strings`, which must stay alive and unchanged until execvpe; the
    // trailing null ends the list as execve requires.
    std::vector<char*> pointers;
    for (auto& text : strings)
    {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

[[noreturn]] void ExecChild(Pipe& input, Pipe& output, Pipe& error, char** argv, char** envp)
{
    // A group of its own lets the timeout reach descendants with kill(-pid).
    setpgid(0, 0);
    // The dup2 copies are not close-on-exec, so only descriptors 0 to 2 survive the exec while the
    // pipe originals close; 126 marks a failed redirection, 127 a failed exec.
    if (dup2(input.Read(), 0) < 0 || dup2(output.Write(), 1) < 0 || dup2(error.Write(), 2) < 0)
    {
        _exit(126);
    }
    // The parent ignores SIGPIPE, and an ignored signal stays ignored across exec, so the default
    // is restored for the program.
    signal(SIGPIPE, SIG_DFL);
    execvpe(argv[0], argv, envp);
    const char message[] = "RunProcess: exec failed\n";
    [[maybe_unused]] const auto ignored = write(2, message, sizeof message - 1);
    _exit(127);
}

// Reads what is available; false at end of file.
bool Drain(int fd, std::string& into)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0)
        {
            into.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        // True only when the non-blocking read would block, meaning more may come; a read of 0 is
        // end of file, and any other error is treated the same way.
        return count < 0 && errno == EAGAIN;
    }
}

class ChildWatch
{
public:
    ChildWatch(pid_t pid, const ProcessOptions& options)
        : m_pid(pid), m_options(options), m_start(Clock::now())
    {
    }

    // Sends the requested signal once its condition holds.
    void MaybeSignal(const std::string& errorSoFar, ProcessResult& result)
    {
        if (m_options.signalNumber == 0 || result.signalSent)
        {
            return;
        }
        // The delay counts from the first check that finds the text, so it can start up to one
        // loop round after the text arrived.
        if (!m_triggered && (m_options.signalWhenErrorContains.empty() ||
                             errorSoFar.find(m_options.signalWhenErrorContains) != std::string::npos))
        {
            m_triggered = true;
            m_triggeredAt = Clock::now();
        }
        if (m_triggered && Clock::now() - m_triggeredAt >= m_options.signalDelay)
        {
            kill(m_pid, m_options.signalNumber);
            result.signalSent = true;
        }
    }

    bool Expired() const { return Clock::now() - m_start >= m_options.timeout; }

private:
    pid_t m_pid;
    const ProcessOptions& m_options;
    Clock::time_point m_start;
    bool m_triggered = false;
    Clock::time_point m_triggeredAt;
};

// Writes the next part of the input; a child that closed its input gets no more of it.
std::size_t FeedInput(int fd, const std::string& text, std::size_t written)
{
    const ssize_t count = write(fd, text.data() + written, text.size() - written);
    if (count > 0)
    {
        return written + static_cast<std::size_t>(count);
    }
    // Any other error, such as EPIPE from a child that closed its input, counts as everything
    // written, so the loop closes the write end on its next round.
    return count < 0 && (errno == EAGAIN || errno == EINTR) ? written : text.size();
}

void RecordStatus(int status, ProcessResult& result)
{
    if (WIFEXITED(status))
    {
        result.exitCode = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
    {
        result.termSignal = WTERMSIG(status);
    }
}

// Feeds standard input, collects both outputs and reaps the child, within the timeout.
void Supervise(pid_t pid, Pipe& input, Pipe& output, Pipe& error, const ProcessOptions& options,
               ProcessResult& result)
{
    std::size_t written = 0;
    bool outputOpen = true;
    bool errorOpen = true;
    ChildWatch watch(pid, options);
    for (;;)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            // Whatever the child wrote is in the pipes; a grandchild may keep them open for longer.
            Drain(output.Read(), result.standardOutput);
            Drain(error.Read(), result.standardError);
            RecordStatus(status, result);
            return;
        }
        if (watch.Expired())
        {
            // The group kill reaches grandchildren, and the direct kill covers a child not yet in
            // its group; the blocking wait then reaps it.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timedOut = true;
            RecordStatus(status, result);
            return;
        }
        // Closing the write end once all input is written gives the child end of file; with
        // keepInputOpen it stays open until the child ends.
        if (input.Write() >= 0 && written == options.standardInput.size() && !options.keepInputOpen)
        {
            input.CloseWrite();
        }
        pollfd fds[3] = {
            {outputOpen ? output.Read() : -1, POLLIN, 0},
            {errorOpen ? error.Read() : -1, POLLIN, 0},
            {input.Write() >= 0 && written < options.standardInput.size() ? input.Write() : -1, POLLOUT, 0}};
        // The 10 ms limit keeps the timeout and signal checks running while the child is silent.
        poll(fds, 3, 10);
        if (fds[0].revents != 0)
        {
            outputOpen = Drain(output.Read(), result.standardOutput);
        }
        if (fds[1].revents != 0)
        {
            errorOpen = Drain(error.Read(), result.standardError);
        }
        if (fds[2].revents != 0)
        {
            written = FeedInput(input.Write(), options.standardInput, written);
        }
        watch.MaybeSignal(result.standardError, result);
    }
}
}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options)
{
    if (argv.empty())
    {
        throw std::runtime_error("RunProcess: no program given.");
    }
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = ChildEnvironment(options.environment);
    std::vector<char*> argumentPointers = Pointers(arguments);
    std::vector<char*> environmentPointers = Pointers(environment);
    // Writing to a child that closed its input must be an error, not the end of the test program.
    signal(SIGPIPE, SIG_IGN);
    Pipe input;
    Pipe output;
    Pipe error;

    const pid_t pid = fork();
    if (pid < 0)
    {
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    }
    if (pid == 0)
    {
        ExecChild(input, output, error, argumentPointers.data(), environmentPointers.data());
    }
    setpgid(pid, pid);  // also here, so that a kill of the group cannot come before the child's own call
    // The parent drops the child's ends; otherwise its own write ends would keep the output pipes
    // from ever reaching end of file.
    input.CloseRead();
    output.CloseWrite();
    error.CloseWrite();
    for (int fd : {input.Write(), output.Read(), error.Read()})
    {
        // Non-blocking ends let Drain stop at EAGAIN and FeedInput write only what fits, so one
        // stream cannot stall the loop.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ProcessResult result;
    Supervise(pid, input, output, error, options, result);
    return result;
}

std::string BuiltProgram(const std::string& name)
{
    return std::string(QEL_BINARY_DIR) + "/" + name;
}

std::string SourcePath(const std::string& relative)
{
    return std::string(QEL_SOURCE_DIR) + "/" + relative;
}

// For example, argv {"ssh_monitor", "-v"} with port 5353 becomes {<source>/scripts/with-fake-dns,
// "5353", "--", "ssh_monitor", "-v"}; without a port, the number is left out.
std::vector<std::string> WithFakeDns(const std::vector<std::string>& argv, std::optional<unsigned> dnsPort)
{
    std::vector<std::string> wrapped{SourcePath("scripts/with-fake-dns")};
    if (dnsPort)
    {
        wrapped.push_back(std::to_string(*dnsPort));
    }
    wrapped.push_back("--");
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}
}  // namespace TestSupport
