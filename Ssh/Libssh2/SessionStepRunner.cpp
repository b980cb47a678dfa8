/*
 * Turns the directions libssh2 says it is blocked on into poll events and waits on the socket for
 * them, bounded by the deadline; Run in the header calls this between "would block" results.
 */
#include "Ssh/Libssh2/SessionStepRunner.h"

#include <poll.h>

namespace Ssh::Libssh2
{
namespace
{
// Inbound and outbound together give POLLIN | POLLOUT.
short EventsFor(int blockDirections)
{
    short events = 0;
    if ((blockDirections & LIBSSH2_SESSION_BLOCK_INBOUND) != 0)
    {
        events |= POLLIN;
    }
    if ((blockDirections & LIBSSH2_SESSION_BLOCK_OUTBOUND) != 0)
    {
        events |= POLLOUT;
    }
    // A session that names no direction waits for the server.
    return events != 0 ? events : static_cast<short>(POLLIN);
}
}  // namespace

SessionStepRunner::SessionStepRunner(LIBSSH2_SESSION* session, libssh2_socket_t socket,
                                     const QelLibrary::QelDomain::Deadline& deadline)
    : m_session(session), m_socket(socket), m_deadline(deadline)
{
}

// The directions are read fresh on each wait, since each libssh2 call may block on a different
// one.
QelLibrary::Networking::DescriptorWaitResult SessionStepRunner::WaitForSocket() const
{
    return QelLibrary::Networking::WaitForDescriptor(
        m_socket, EventsFor(libssh2_session_block_directions(m_session)), m_deadline);
}
}  // namespace Ssh::Libssh2
