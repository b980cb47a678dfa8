#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "Ftp/FtpQelFactoryProvider.h"
#include "QelLibrary/StringUtilities/TerminationSignalReport.h"

namespace
{
// Ends the run at once: a half-done test has no result to report.
void SignalHandler(int signalNumber)
{
    std::signal(signalNumber, SIG_DFL);
    QelLibrary::StringUtilities::ReportTerminationSignal(STDERR_FILENO, "[FTP QEL] ", signalNumber,
                                                         ". Exiting QEL.");
    std::_Exit(1);
}

int RunTest(int argc, const char* const* argv)
{
    Ftp::FtpQelFactoryProvider provider;
    std::unique_ptr<Ftp::IFtpTestSession> session;
    {
        const std::shared_ptr<Ftp::IFtpTestSessionFactory> factory = provider.GetFtpTestSessionFactory();
        factory->Create(session);
    }
    return session->ExecuteTest(argc, argv);
}
}  // namespace

int main(int argc, char* argv[])
{
    try
    {
        std::cerr << "[FTP QEL] Current process ID: " << getpid() << std::endl;
        std::signal(SIGTERM, SignalHandler);
        std::signal(SIGINT, SignalHandler);
        std::signal(SIGHUP, SignalHandler);
        return RunTest(argc, argv);
    }
    catch (const std::exception& error)
    {
        std::cerr << "[FTP QEL] Unhandled exception: " << error.what() << std::endl;
    }
    catch (...)
    {
        std::cerr << "[FTP QEL] Unknown exception." << std::endl;
    }
    return 1;
}
