#include "QelLibrary/Networking/BoundedConnect.h"

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

namespace QelLibrary::Networking
{
namespace
{
using Clock = std::chrono::steady_clock;

BoundedConnectResult Failed(int error)
{
    return {BoundedConnectResult::Outcome::Failed, error};
}

BoundedConnectResult PendingError(int descriptor)
{
    int pendingError = 0;
    socklen_t length = sizeof(pendingError);
    if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &pendingError, &length) != 0)
    {
        return Failed(errno);
    }
    return pendingError == 0 ? BoundedConnectResult{BoundedConnectResult::Outcome::Connected, 0}
                             : Failed(pendingError);
}
}  // namespace

BoundedConnectResult BoundedConnect(int descriptor, const sockaddr* address, socklen_t length,
                                    int64_t timeoutMs) noexcept
{
    const int flags = ::fcntl(descriptor, F_GETFL, 0);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0)
    {
        return Failed(errno);
    }
    if (::connect(descriptor, address, length) == 0)
    {
        return {BoundedConnectResult::Outcome::Connected, 0};
    }
    if (errno != EINPROGRESS)
    {
        return Failed(errno);
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
        {
            return {BoundedConnectResult::Outcome::TimedOut, ETIMEDOUT};
        }
        pollfd watched{descriptor, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min<int64_t>(left, INT_MAX)));
        if (ready > 0)
        {
            return PendingError(descriptor);
        }
        // A signal only interrupts the wait: the rest of the time still belongs to the handshake.
        if (ready < 0 && errno != EINTR)
        {
            return Failed(errno);
        }
    }
}
}  // namespace QelLibrary::Networking
