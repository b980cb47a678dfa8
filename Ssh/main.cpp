#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "Ssh/SshQelFactoryProvider.h"

namespace
{
// Appends text to a fixed buffer; the signal handler may not allocate.
size_t Append(char* buffer, size_t used, size_t capacity, const char* text)
{
    while (*text != '\0' && used < capacity)
    {
        buffer[used++] = *text++;
    }
    return used;
}

size_t AppendDecimal(char* buffer, size_t used, size_t capacity, int value)
{
    char digits[16];
    size_t count = 0;
    unsigned int magnitude =
        value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    do
    {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && count < sizeof(digits));
    if (value < 0 && used < capacity)
    {
        buffer[used++] = '-';
    }
    while (count > 0 && used < capacity)
    {
        buffer[used++] = digits[--count];
    }
    return used;
}

// Runs at any point of the main thread, so it uses only async-signal-safe calls and touches no program state.
// Standard output is flushed only when no one holds it: a signal in the middle of a write must not deadlock.
void SignalHandler(int signalNumber)
{
    const char* description = ::sigdescr_np(signalNumber);
    if (::ftrylockfile(stdout) == 0)
    {
        ::fflush_unlocked(stdout);
        ::funlockfile(stdout);
    }
    char line[256];
    const size_t capacity = sizeof(line);
    size_t used = Append(line, 0, capacity, "[SSH QEL] Received signal: [");
    used = AppendDecimal(line, used, capacity, signalNumber);
    used = Append(line, used, capacity, "] - ");
    used = Append(line, used, capacity, description != nullptr ? description : "Unknown signal");
    used = Append(line, used, capacity, ". Exiting...\n");
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, used);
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
