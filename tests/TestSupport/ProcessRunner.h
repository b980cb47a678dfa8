#pragma once

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport
{
struct ProcessOptions
{
    // Written to the child's standard input; then the input is closed unless keepInputOpen is set
    // (a child that waits for input then waits until it is signalled or times out).
    std::string standardInput;
    bool keepInputOpen = false;
    // The child (and its process group) is killed with SIGKILL after this long.
    std::chrono::milliseconds timeout{30000};
    // Sends `signalNumber` to the child once its standard error holds `signalWhenErrorContains` (any
    // time when empty) and `signalDelay` has passed since then. No signal when signalNumber is 0.
    int signalNumber = 0;
    std::string signalWhenErrorContains;
    std::chrono::milliseconds signalDelay{0};
    // Added to (or replacing in) the child's environment.
    std::map<std::string, std::string> environment;
};

struct ProcessResult
{
    int exitCode = -1;   // the exit status, or -1 when a signal ended the child
    int termSignal = 0;  // the signal that ended the child, 0 when it exited
    bool timedOut = false;
    bool signalSent = false;
    std::string standardOutput;
    std::string standardError;
};

// Runs argv[0] (a path, or a name looked up in PATH) with argv as its arguments, in a process group of
// its own, and collects everything it writes. Throws std::runtime_error when it cannot be started.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Path of a program built in this build tree, e.g. BuiltProgram("ftp_monitor"), or in the tree that
// QEL_PROGRAM_DIR names: the sanitizer build's programs are tested by these test programs, not rebuilt ones.
std::string BuiltProgram(const std::string& name);

// Path of a file in the source tree, e.g. SourcePath("scripts/with-fake-dns").
std::string SourcePath(const std::string& relative);

// argv that runs `argv` with name resolution answered by the fake DNS server (zone qel.test, see
// scripts/fakes.py): scripts/with-fake-dns starts one itself, or relays to `dnsPort` when given.
// Needs root. A signal sent to the result reaches the wrapper, not the wrapped program.
std::vector<std::string> WithFakeDns(const std::vector<std::string>& argv,
                                     std::optional<unsigned> dnsPort = std::nullopt);
}  // namespace TestSupport
