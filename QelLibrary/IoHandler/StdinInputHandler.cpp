#include "QelLibrary/IoHandler/StdinInputHandler.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "QelLibrary/IoHandler/XInputOutputError.h"

namespace QelLibrary::IoHandler
{
namespace
{
constexpr int kStdinDescriptor = 0;
constexpr int64_t kMaxTimeoutMs = 2147483647;

void WaitUntilReadable(int64_t timeoutMs)
{
    pollfd descriptor{kStdinDescriptor, POLLIN, 0};
    const int ready = poll(&descriptor, 1, static_cast<int>(timeoutMs));
    if (ready < 0)
    {
        throw XInputOutputError(std::string("Error while waiting for data from stdin. error: ") +
                                std::strerror(errno));
    }
    if (ready == 0)
    {
        throw XInputOutputError("Timed out while waiting for input from stdin.");
    }
    if ((descriptor.revents & POLLIN) == 0)
    {
        throw XInputOutputError("Error occurred while reading input from stdin.");
    }
}

// Reads byte by byte on the descriptor itself: nothing past the line feed is consumed, and no buffered
// stream keeps stale bytes or an end-of-file state between calls.
std::string ReadLine()
{
    std::string line;
    for (;;)
    {
        char byte = 0;
        const ssize_t count = read(kStdinDescriptor, &byte, 1);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count < 0 || (count == 0 && line.empty()))
        {
            throw XInputOutputError("Error while reading input from stdin. read: " + line);
        }
        if (count == 0 || byte == '\n')
        {
            return line;
        }
        line.push_back(byte);
    }
}
}  // namespace

std::string StdinInputHandler::ReadInput(int64_t timeoutMs)
{
    if (timeoutMs < 1 || timeoutMs > kMaxTimeoutMs)
    {
        throw XInputOutputError("Invalid timeout value provided: " + std::to_string(timeoutMs));
    }
    WaitUntilReadable(timeoutMs);
    return ReadLine();
}
}  // namespace QelLibrary::IoHandler
