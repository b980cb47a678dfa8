#include "QelLibrary/Networking/WaitForDescriptor.h"

#include <poll.h>

#include <cerrno>

namespace QelLibrary::Networking
{
DescriptorWaitResult WaitForDescriptor(int descriptor, short events, const QelDomain::Deadline& deadline,
                                       short* reported)
{
    pollfd watched{descriptor, events, 0};
    // poll may return a little before the time it was given, and a signal may cut it short: only the deadline
    // decides that the time is up.
    while (!deadline.IsExpired())
    {
        const int ready = ::poll(&watched, 1, deadline.PollTimeoutMs());
        if (ready > 0)
        {
            if (reported != nullptr)
            {
                *reported = watched.revents;
            }
            return DescriptorWaitResult::Ready;
        }
        if (ready < 0 && errno != EINTR)
        {
            return DescriptorWaitResult::Failed;
        }
    }
    return DescriptorWaitResult::Expired;
}
}  // namespace QelLibrary::Networking
