/*
 * Creates a TCP socket for one resolved address, turns off Nagle's algorithm on it, then connects
 * through BoundedConnect within the deadline. A failure to create or configure the socket, or a
 * failed connect, surfaces as XConnectError naming the host. A connect still pending at the
 * deadline surfaces as XTestTimeout.
 */
#include "Ssh/OpenTcpConnection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstring>

#include "QelLibrary/Networking/BoundedConnect.h"
#include "QelLibrary/Networking/XConnectError.h"
#include "QelLibrary/Networking/XSocketError.h"
#include "QelLibrary/QelDomain/XTestTimeout.h"

namespace Ssh
{
using QelLibrary::Networking::BoundedConnectResult;
using QelLibrary::Networking::SocketHandle;
using QelLibrary::Networking::XConnectError;
using QelLibrary::Networking::XSocketError;

namespace
{
SocketHandle NoDelaySocket(const addrinfo* node, const std::string& hostAddress)
{
    try
    {
        SocketHandle socket(node);
        // Small handshake messages must leave at once; otherwise Nagle's algorithm and delayed
        // acknowledgements add round trips that would be reported as the server's slowness.
        const int enable = 1;
        if (::setsockopt(socket.GetSocketDescriptor(), IPPROTO_TCP, TCP_NODELAY, &enable, sizeof(enable)) !=
            0)
        {
            throw XSocketError(socket, "Failed to disable Nagle's algorithm.");
        }
        return socket;
    }
    catch (const XSocketError& error)
    {
        // Errors from the SocketHandle constructor and from setsockopt both become XConnectError,
        // so the caller handles one type that names the host.
        throw XConnectError(hostAddress, std::string("Connection could not be created: ") + error.what());
    }
}
}  // namespace

SocketHandle OpenTcpConnection(const addrinfo* node, const std::string& hostAddress,
                               const QelLibrary::QelDomain::Deadline& deadline)
{
    SocketHandle socket = NoDelaySocket(node, hostAddress);
    // The budget is read before connecting so the time-out message reports what was available,
    // such as 5000 ms, rather than the near-zero left once BoundedConnect returns.
    const int64_t timeoutMs = deadline.RemainingMs();
    const BoundedConnectResult connected = QelLibrary::Networking::BoundedConnect(
        socket.GetSocketDescriptor(), node->ai_addr, node->ai_addrlen, deadline);
    switch (connected.outcome)
    {
        case BoundedConnectResult::Outcome::Connected:
            return socket;
        case BoundedConnectResult::Outcome::TimedOut:
            throw QelLibrary::XTestTimeout("Connection could not be created within " +
                                           std::to_string(timeoutMs) + " ms.");
        case BoundedConnectResult::Outcome::Failed:
            // Failed, and any other outcome value, reaches the throw below, so the function never
            // ends without either returning or throwing.
            break;
    }
    throw XConnectError(hostAddress, std::string("Connection failed: ") + std::strerror(connected.error));
}
}  // namespace Ssh
