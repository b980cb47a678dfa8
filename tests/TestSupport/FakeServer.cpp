/*
 * Starts scripts/fakes.py as a child process on a system-chosen port, reads the port it prints
 * first on stdout, and sends its standard error to a temporary log file. When no valid port
 * arrives within 10 s, the constructor stops the child, removes the log and throws. Log reads that
 * file at any time. Stop, also run by the destructor, terminates and reaps the child.
 */
#include "TestSupport/FakeServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "TestSupport/FileDescriptor.h"
#include "TestSupport/Pipe.h"
#include "TestSupport/ProcessRunner.h"

namespace TestSupport
{
namespace
{
std::string Python()
{
    // The system's interpreter starts faster than a version manager's shim.
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

std::string NewLogPath()
{
    const char* directory = std::getenv("TMPDIR");
    std::string pattern = std::string(directory != nullptr ? directory : "/tmp") + "/qel-fake-XXXXXX";
    // mkstemp creates the file, and the descriptor closes when `file` goes out of scope; only the
    // path, with its XXXXXX replaced, is kept for reopening.
    const FileDescriptor file(mkstemp(pattern.data()));
    if (!file.IsOpen())
    {
        throw std::runtime_error(std::string("FakeServer: mkstemp failed: ") + std::strerror(errno));
    }
    return pattern;
}

// Reads the first line the fake prints (its port) within the time limit; empty when none came.
std::string ReadFirstLine(int fd, std::chrono::milliseconds limit)
{
    // One deadline covers all reads, so a fake that prints its port in pieces still gets only
    // `limit` in total.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string line;
    while (line.find('\n') == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd descriptor{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) <= 0)
        {
            return "";
        }
        char buffer[64];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        // A count of zero means end of file: the child closed its output or ended before printing
        // a full line.
        if (count <= 0)
        {
            return "";
        }
        line.append(buffer, static_cast<std::size_t>(count));
    }
    return line.substr(0, line.find('\n'));
}
}  // namespace

FakeServer::FakeServer(const std::string& mode, const std::vector<std::string>& arguments,
                       const std::string& host, int lifetimeSeconds)
    : m_host(host), m_logPath(NewLogPath())
{
    std::vector<std::string> argv{
        Python(),     SourcePath("scripts/fakes.py"), mode, "--port", "0", "--host", host,
        "--lifetime", std::to_string(lifetimeSeconds)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These pointers refer into `argv`, which must outlive the execvp in the child.
    std::vector<char*> pointers;
    for (auto& argument : argv)
    {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    Pipe portPipe;
    FileDescriptor logFile = OpenFile(m_logPath, O_WRONLY, "FakeServer");
    const FileDescriptor noInput = OpenFile("/dev/null", O_RDONLY, "FakeServer");
    m_pid = fork();
    if (m_pid == 0)
    {
        if (dup2(noInput.Get(), 0) < 0 || dup2(portPipe.Write(), 1) < 0 || dup2(logFile.Get(), 2) < 0)
        {
            // Status 126 marks a failed redirection and 127 a failed execvp; either way no port is
            // printed.
            _exit(126);
        }
        execvp(pointers[0], pointers.data());
        _exit(127);
    }
    // Only the child may hold the write end: the port is read until the fake prints it or ends.
    portPipe.CloseWrite();
    logFile.Close();
    const std::string line = m_pid > 0 ? ReadFirstLine(portPipe.Read(), std::chrono::seconds(10)) : "";
    // strtol of an empty or non-numeric line gives 0, so a failed fork, a timeout or an early exit
    // all fall into the range check below.
    const long port = std::strtol(line.c_str(), nullptr, 10);
    if (port <= 0 || port > 65535)
    {
        // The destructor does not run for a constructor that throws, so the child is stopped and
        // the log removed here, after its text is read for the message.
        Stop();
        const std::string log = Log();
        std::remove(m_logPath.c_str());
        throw std::runtime_error("FakeServer: the fake \"" + mode + "\" did not start: " + log);
    }
    m_port = static_cast<std::uint16_t>(port);
}

FakeServer::~FakeServer()
{
    Stop();
    std::remove(m_logPath.c_str());
}

std::string FakeServer::Log() const
{
    std::ifstream file(m_logPath);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void FakeServer::Stop()
{
    if (m_pid <= 0)
    {
        return;
    }
    kill(m_pid, SIGTERM);
    // Up to 200 polls 10 ms apart give the fake about 2 s to exit after SIGTERM before SIGKILL.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        {
            // Resetting m_pid makes a later Stop, such as the destructor's, return at once.
            m_pid = -1;
            return;
        }
        usleep(10000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}
}  // namespace TestSupport
