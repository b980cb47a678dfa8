/*
 * The constructor's members are built in declaration order, so the last-resort timer is armed
 * first; descriptor reservation, signal setup and core-dump suppression then run inside the
 * document buffer's argument list; only after that are std::cout and std::cerr redirected. The
 * file-scope globals are shared: the signal handler reads the line texts, WipeProcessArgumentFrom
 * reads the remembered argv, and SetRunLimit reaches the live instance through g_process. The
 * destructor undoes the redirection in reverse.
 */
#include "QelLibrary/Process/MonitorProcess.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <iostream>

#include "QelLibrary/IoHandler/InputParserAdapterFactory.h"
#include "QelLibrary/Process/StandardDescriptors.h"
#include "QelLibrary/QelDomain/SensitiveString.h"
#include "QelLibrary/StringUtilities/TerminationSignalReport.h"

namespace QelLibrary::Process
{
namespace
{
// Each of these signals is both handled and added to the handler's mask, so none of them
// interrupts another's report.
constexpr std::array<int, 5> kTerminationSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT};

// Read by the signal handler: set once before the handler is installed, never changed afterwards.
const char* g_signalLinePrefix = "";
const char* g_signalLineSuffix = "";
int g_argumentCount = 0;
// Points into the caller's argv itself, so a wipe changes the process's own argument memory.
char** g_arguments = nullptr;
// Set by the constructor and cleared by the destructor; SetRunLimit does nothing while it is null.
MonitorProcess* g_process = nullptr;

// _exit rather than exit: no atexit handlers or stream flushes run from signal context, where they
// could deadlock on a lock the interrupted code holds.
void TerminationHandler(int signalNumber)
{
    StringUtilities::ReportTerminationSignal(STDERR_FILENO, g_signalLinePrefix, signalNumber,
                                             g_signalLineSuffix);
    _exit(1);
}

void DisableCoreDumps()
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void InstallTerminationHandler()
{
    struct sigaction action
    {
    };
    action.sa_handler = TerminationHandler;
    // A second termination signal waits while the first one's line is written.
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kTerminationSignals)
    {
        sigaddset(&action.sa_mask, signalNumber);
    }
    // The mask is complete before the first sigaction call, so every handler installed blocks all
    // five signals.
    for (const int signalNumber : kTerminationSignals)
    {
        sigaction(signalNumber, &action, nullptr);
    }
}

// Each call starts a new deadline from the current moment.
QelDomain::Deadline InputLimit()
{
    return QelDomain::Deadline::After(
        std::chrono::milliseconds(IoHandler::InputParserAdapterFactory::kStdinTimeoutMs));
}

// The remaining time is rounded up to whole milliseconds before the grace is added: 2.3 ms left
// gives 1003 ms from now, and a limit already 200 ms past still gives 800 ms.
QelDomain::Deadline DocumentLimitAfter(const QelDomain::Deadline& limit)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit.GetTimePoint() -
                                                                   QelDomain::Deadline::Clock::now());
    return QelDomain::Deadline::After(left + MonitorProcess::kDocumentGrace);
}

// Runs while the document's buffer is built: after the last resort is armed (which opens no descriptor),
// before anything can open a file or write.
ClosedStandardDescriptors PrepareDescriptorsAndSignals(const char* signalLinePrefix,
                                                       const char* signalLineSuffix)
{
    const ClosedStandardDescriptors closed = ReserveStandardDescriptors();
    g_signalLinePrefix = signalLinePrefix;
    g_signalLineSuffix = signalLineSuffix;
    // Installed only after the prefix and suffix are stored, so the handler never sees them unset.
    InstallTerminationHandler();
    DisableCoreDumps();
    std::signal(SIGPIPE, SIG_IGN);
    return closed;
}
}  // namespace

// PrepareDescriptorsAndSignals runs while m_document's arguments are evaluated, after m_lastResort
// exists; the document buffer receives whether standard output was open at start.
MonitorProcess::MonitorProcess(int argc, char** argv, const char* signalLinePrefix,
                               const char* signalLineSuffix)
    : m_lastResort(InputLimit(), QelDomain::LastResortTimer::kGrace),
      m_document(STDOUT_FILENO, DocumentLimitAfter(InputLimit()),
                 !PrepareDescriptorsAndSignals(signalLinePrefix, signalLineSuffix).output),
      m_log(STDERR_FILENO),
      m_originalOutput(std::cout.rdbuf(&m_document)),
      m_originalError(std::cerr.rdbuf(&m_log))
{
    RememberProcessArguments(argc, argv);
    g_process = this;
}

// Flushing goes through the bounded buffers first; the original buffers are restored before the
// members are destroyed, so std::cout and std::cerr never point at a dead buffer.
MonitorProcess::~MonitorProcess()
{
    std::cout.flush();
    std::cerr.flush();
    m_log.Finish();
    std::cout.rdbuf(m_originalOutput);
    std::cerr.rdbuf(m_originalError);
    g_process = nullptr;
}

void SetRunLimit(const QelDomain::Deadline& limit)
{
    if (g_process != nullptr)
    {
        g_process->m_lastResort.MoveTo(limit);
        g_process->m_document.SetLimit(DocumentLimitAfter(limit));
    }
}

void RememberProcessArguments(int argc, char** argv)
{
    // A null argv counts as zero arguments, so the wipe loop finds nothing.
    g_argumentCount = argv == nullptr ? 0 : argc;
    g_arguments = argv;
}

void WipeProcessArgumentFrom(const char* text)
{
    for (int index = 0; index < g_argumentCount && g_arguments != nullptr && text != nullptr; ++index)
    {
        char* argument = g_arguments[index];
        if (argument == nullptr)
        {
            continue;
        }
        const std::size_t length = std::strlen(argument);
        // For the argument "--password=abc" (14 characters), a text pointing at offset 11 wipes
        // the 3 bytes "abc" and leaves "--password="; the terminating zero is outside the range.
        if (text >= argument && text < argument + length)
        {
            char* from = argument + (text - argument);
            QelDomain::SecureWipe(from, static_cast<std::size_t>(argument + length - from));
            // Only the first argument that contains the text is wiped.
            return;
        }
    }
}
}  // namespace QelLibrary::Process
