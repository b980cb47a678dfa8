#include "QelLibrary/Process/MonitorProcess.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "QelLibrary/QelDomain/SensitiveString.h"
#include "QelLibrary/StringUtilities/TerminationSignalReport.h"

namespace QelLibrary::Process
{
namespace
{
// Read by the signal handler: set once before the handler is installed, never changed afterwards.
const char* g_signalLinePrefix = "";
const char* g_signalLineSuffix = "";
int g_argumentCount = 0;
char** g_arguments = nullptr;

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

void InstallTerminationHandler(std::initializer_list<int> terminationSignals)
{
    struct sigaction action
    {
    };
    action.sa_handler = TerminationHandler;
    // A second termination signal waits while the first one's line is written.
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : terminationSignals)
    {
        sigaddset(&action.sa_mask, signalNumber);
    }
    for (const int signalNumber : terminationSignals)
    {
        sigaction(signalNumber, &action, nullptr);
    }
}
}  // namespace

void PrepareMonitorProcess(int argc, char** argv, const char* signalLinePrefix, const char* signalLineSuffix,
                           std::initializer_list<int> terminationSignals)
{
    DisableCoreDumps();
    std::signal(SIGPIPE, SIG_IGN);
    g_signalLinePrefix = signalLinePrefix;
    g_signalLineSuffix = signalLineSuffix;
    InstallTerminationHandler(terminationSignals);
    RememberProcessArguments(argc, argv);
}

void RememberProcessArguments(int argc, char** argv)
{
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
        if (text >= argument && text < argument + length)
        {
            char* from = argument + (text - argument);
            QelDomain::SecureWipe(from, static_cast<std::size_t>(argument + length - from));
            return;
        }
    }
}
}  // namespace QelLibrary::Process
