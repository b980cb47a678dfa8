#pragma once

#include <libssh2.h>

#include "QelLibrary/QelDomain/Deadline.h"
#include "Ssh/Libssh2/IHandshakeObserver.h"

namespace Ssh::Libssh2
{
// libssh2_session_handshake that tells `observer` when the server's identification line has arrived and
// when the key exchange has ended. The session is switched to non-blocking mode (and stays so) and the
// handshake is taken to its end or to the deadline, which gives LIBSSH2_ERROR_TIMEOUT. The socket must be
// non-blocking: every wait is a poll on it.
int RunObservedHandshake(LIBSSH2_SESSION* session, libssh2_socket_t socket,
                         const QelLibrary::QelDomain::Deadline& deadline, IHandshakeObserver& observer);
}  // namespace Ssh::Libssh2
