#pragma once

#include <sys/socket.h>

#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::Networking
{
// How a bounded TCP connection attempt ended; `error` is the errno of a failed one.
struct BoundedConnectResult
{
    enum class Outcome
    {
        Connected,
        Failed,
        TimedOut
    };
    Outcome outcome = Outcome::Failed;
    int error = 0;
};

// Connects `descriptor` (made non-blocking here) to `address`, waiting for the handshake no longer than
// `deadline`. Never throws: callers include C callbacks that must not let an exception pass.
BoundedConnectResult BoundedConnect(int descriptor, const sockaddr* address, socklen_t length,
                                    const QelDomain::Deadline& deadline) noexcept;
}  // namespace QelLibrary::Networking
