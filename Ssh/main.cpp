#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "QelLibrary/StringUtilities/TerminationSignalReport.h"
#include "Ssh/SshQelFactoryProvider.h"

namespace
{
// Ends the run at once: a half-done test has no result to report. The handler stays installed until _Exit.
void SignalHandler(int signalNumber)
{
    QelLibrary::StringUtilities::ReportTerminationSignal(STDERR_FILENO, "[SSH QEL] ", signalNumber,
                                                         ". Exiting...");
    std::_Exit(1);
}

int RunTest(int argc, char** argv)
{
    Ssh::SshQelFactoryProvider provider;
    std::unique_ptr<Ssh::ISshTestSession> session;
    {
        const std::shared_ptr<Ssh::ISshTestSessionFactory> sessionFactory =
            provider.GetSshTestSessionFactory();
        sessionFactory->Create(session);
    }
    return session->ExecuteTest(argc, argv);
}
}  // namespace

int main(int argc, char** argv)
{
    try
    {
        std::cerr << "[SSH QEL] Current process ID: " << ::getpid() << '\n' << std::flush;
        std::signal(SIGTERM, SignalHandler);
        std::signal(SIGABRT, SignalHandler);
        std::signal(SIGQUIT, SignalHandler);
        return RunTest(argc, argv);
    }
    catch (const std::exception& error)
    {
        std::cerr << "[SSH QEL] Unhandled exception: " << error.what() << '\n' << std::flush;
    }
    catch (...)
    {
        std::cerr << "[SSH QEL] Unknown exception." << '\n' << std::flush;
    }
    return 1;
}
