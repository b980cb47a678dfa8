#pragma once

#include <initializer_list>

namespace QelLibrary::Process
{
// The first call of a monitor's main. It
// - keeps secrets out of core files: no core dump is written and the process is not dumpable (nor readable
//   through /proc by other users of the same uid);
// - ignores SIGPIPE, so that a closed standard output or error becomes a failed write the monitor reports
//   instead of a silent death;
// - installs the handler of `terminationSignals`, which writes signalLinePrefix + "Received signal: [N] - " +
//   description + signalLineSuffix as one line to standard error with write(2) and ends the process with
//   status 1 at once (async-signal-safe: it touches no stream and no lock the interrupted code may hold);
// - remembers argv, whose secret option values the command-line parser then overwrites in place.
// The texts must outlive the process (string literals).
void PrepareMonitorProcess(int argc, char** argv, const char* signalLinePrefix, const char* signalLineSuffix,
                           std::initializer_list<int> terminationSignals);

// Remembers the arguments WipeProcessArgumentFrom may overwrite (PrepareMonitorProcess does it for main's);
// (0, nullptr) forgets them.
void RememberProcessArguments(int argc, char** argv);

// Overwrites with zeros the rest of the process argument that `text` points into, so that a secret given
// on the command line no longer shows in /proc/PID/cmdline. Does nothing when `text` is not inside one of the
// arguments remembered by PrepareMonitorProcess (a test's own argument array, for instance).
void WipeProcessArgumentFrom(const char* text);
}  // namespace QelLibrary::Process
