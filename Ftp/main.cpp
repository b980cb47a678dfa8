/*
 * Entry point of the FTP monitor. It sets up the MonitorProcess, prints the process ID to standard
 * error, creates a test session through the provider's factory, and returns the exit code from
 * that session's ExecuteTest.
 */
#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>

#include "Ftp/FtpQelFactoryProvider.h"
#include "QelLibrary/Process/MonitorProcess.h"

namespace
{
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
    // Before anything else: descriptors, last resort, signal handlers and bounded writes.
    QelLibrary::Process::MonitorProcess process(argc, argv, "[FTP QEL] ", ". Exiting QEL.");
    try
    {
        std::cerr << "[FTP QEL] Current process ID: " << getpid() << std::endl;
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
