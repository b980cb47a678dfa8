/*
 * Entry point of the SSH QEL test. It sets up process monitoring, gets a session factory from the
 * provider, creates a session and runs it with the command-line arguments. Any exception that
 * escapes is written to standard error, and the process then exits with 1.
 */
#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "QelLibrary/Process/MonitorProcess.h"
#include "Ssh/SshQelFactoryProvider.h"

namespace
{
int RunTest(int argc, char** argv)
{
    Ssh::SshQelFactoryProvider provider;
    std::unique_ptr<Ssh::ISshTestSession> session;
    {
        // Scoped to this block, so this reference to the factory is dropped before the test runs,
        // while the session it created lives on.
        const std::shared_ptr<Ssh::ISshTestSessionFactory> sessionFactory =
            provider.GetSshTestSessionFactory();
        sessionFactory->Create(session);
    }
    return session->ExecuteTest(argc, argv);
}
}  // namespace

int main(int argc, char** argv)
{
    // Before anything else: descriptors, last resort, signal handlers and bounded writes.
    QelLibrary::Process::MonitorProcess process(argc, argv, "[SSH QEL] ", ". Exiting...");
    try
    {
        std::cerr << "[SSH QEL] Current process ID: " << ::getpid() << '\n' << std::flush;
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
    // Reached only after one of the catch blocks; a normal run returns the session's own result.
    return 1;
}
