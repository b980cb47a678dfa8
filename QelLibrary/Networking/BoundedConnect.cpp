/*
 * Runs a TCP connect on a non-blocking socket and waits, bounded by a deadline, for the handshake
 * to finish. It sorts every ending into Connected, Failed or TimedOut with an errno, and never
 * throws. Once the second fcntl succeeds the descriptor stays non-blocking on every path.
 */
#include "QelLibrary/Networking/BoundedConnect.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>

#include "QelLibrary/Networking/PendingSocketError.h"
#include "QelLibrary/Networking/WaitForDescriptor.h"

namespace QelLibrary::Networking
{
namespace
{
BoundedConnectResult Failed(int error)
{
    return {BoundedConnectResult::Outcome::Failed, error};
}

// After the socket becomes writable, the socket's pending error tells whether the handshake
// worked; zero means connected.
BoundedConnectResult PendingError(int descriptor)
{
    const int pendingError = PendingSocketError(descriptor);
    return pendingError == 0 ? BoundedConnectResult{BoundedConnectResult::Outcome::Connected, 0}
                             : Failed(pendingError);
}
}  // namespace

BoundedConnectResult BoundedConnect(int descriptor, const sockaddr* address, socklen_t length,
                                    const QelDomain::Deadline& deadline) noexcept
{
    // The existing flags are read first so that adding O_NONBLOCK keeps them.
    const int flags = ::fcntl(descriptor, F_GETFL, 0);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0)
    {
        return Failed(errno);
    }
    // A non-blocking connect can still finish at once, so success here skips the wait.
    if (::connect(descriptor, address, length) == 0)
    {
        return {BoundedConnectResult::Outcome::Connected, 0};
    }
    // Only EINPROGRESS means the handshake is under way; any other errno is a final failure.
    if (errno != EINPROGRESS)
    {
        return Failed(errno);
    }
    // Writability (POLLOUT) marks the end of the handshake, whether it succeeded or failed.
    switch (WaitForDescriptor(descriptor, POLLOUT, deadline))
    {
        case DescriptorWaitResult::Ready:
            return PendingError(descriptor);
        case DescriptorWaitResult::Expired:
            return {BoundedConnectResult::Outcome::TimedOut, ETIMEDOUT};
        default:
            // The wait's remaining results are reported with the errno it left.
            return Failed(errno);
    }
}
}  // namespace QelLibrary::Networking
