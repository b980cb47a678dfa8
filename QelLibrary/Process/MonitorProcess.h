#pragma once

#include <chrono>
#include <streambuf>

#include "QelLibrary/IoHandler/DocumentStreamBuffer.h"
#include "QelLibrary/IoHandler/LogStreamBuffer.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelDomain/LastResortTimer.h"

namespace QelLibrary::Process
{
// The process's own edges, set up as the first thing a monitor's main does and taken down as the last. It
// - opens /dev/null on a closed descriptor 0, 1 or 2 before anything else can take the number; a standard
//   output closed at start means the document cannot be written (exit status 2);
// - arms the last-resort timer for the input's limit (moved to the run's limit by SetRunLimit) and keeps it
//   armed until the process ends;
// - installs the handler of SIGTERM, SIGINT, SIGHUP, SIGQUIT and SIGABRT, which writes signalLinePrefix +
//   "Received signal: [N] - " + description + signalLineSuffix as one line to standard error (if it takes
//   it at once) and ends the process with status 1 (async-signal-safe: it touches no stream and no lock the
//   interrupted code may hold);
// - keeps secrets out of core files: no core dump is written and the process is not dumpable (nor readable
//   through /proc by other users of the same uid);
// - ignores SIGPIPE, so that a closed standard output or error becomes a failed write instead of a silent
//   death;
// - bounds every write: std::cout writes the document by the run's limit plus kDocumentGrace, std::cerr
//   drops a log line that standard error does not take at once (and counts it);
// - remembers argv, whose secret option values the command-line parser then overwrites in place.
// All of it before the first write. The texts must outlive the process (string literals). One instance.
class MonitorProcess
{
public:
    // Room after the run's limit for the document to go out; well inside the last resort's grace, so a
    // document that cannot be written ends the run with status 2, not the last resort's 124.
    static constexpr std::chrono::milliseconds kDocumentGrace{1000};

    MonitorProcess(int argc, char** argv, const char* signalLinePrefix, const char* signalLineSuffix);
    ~MonitorProcess();
    MonitorProcess(const MonitorProcess&) = delete;
    MonitorProcess& operator=(const MonitorProcess&) = delete;

private:
    friend void SetRunLimit(const QelDomain::Deadline& limit);

    QelDomain::LastResortTimer m_lastResort;
    IoHandler::DocumentStreamBuffer m_document;
    IoHandler::LogStreamBuffer m_log;
    std::streambuf* m_originalOutput;
    std::streambuf* m_originalError;
};

// The run's limit is known: the last resort moves to it, and the document must be written by it plus
// kDocumentGrace. Does nothing without a MonitorProcess (a test's own process).
void SetRunLimit(const QelDomain::Deadline& limit);

// Remembers the arguments WipeProcessArgumentFrom may overwrite (MonitorProcess does it for main's);
// (0, nullptr) forgets them.
void RememberProcessArguments(int argc, char** argv);

// Overwrites with zeros the rest of the process argument that `text` points into, so that a secret given
// on the command line no longer shows in /proc/PID/cmdline. Does nothing when `text` is not inside one of the
// arguments remembered by MonitorProcess (a test's own argument array, for instance).
void WipeProcessArgumentFrom(const char* text);
}  // namespace QelLibrary::Process
