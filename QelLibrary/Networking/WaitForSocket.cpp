#include "QelLibrary/Networking/WaitForSocket.h"

#include <poll.h>

#include <cerrno>

namespace QelLibrary::Networking
{
SocketWaitResult WaitForSocket(int descriptor, short events, const QelDomain::Deadline& deadline)
{
    pollfd watched{descriptor, events, 0};
    // poll may return a little before the time it was given, and a signal may cut it short: only the deadline
    // decides that the time is up.
    while (!deadline.IsExpired())
    {
        const int ready = ::poll(&watched, 1, deadline.PollTimeoutMs());
        if (ready > 0)
        {
            return SocketWaitResult::Ready;
        }
        if (ready < 0 && errno != EINTR)
        {
            return SocketWaitResult::Failed;
        }
    }
    return SocketWaitResult::Expired;
}
}  // namespace QelLibrary::Networking
