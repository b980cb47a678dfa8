#include "Ssh/Libssh2/RunObservedHandshake.h"

#include "Ssh/Libssh2/HandshakeIoWatcher.h"
#include "Ssh/Libssh2/SessionStepRunner.h"

namespace Ssh::Libssh2
{
int RunObservedHandshake(LIBSSH2_SESSION* session, libssh2_socket_t socket,
                         const QelLibrary::QelDomain::Deadline& deadline, IHandshakeObserver& observer)
{
    libssh2_session_set_blocking(session, 0);
    // The watcher lives across every "would block" return, so that the handshake's bytes are followed whole.
    HandshakeIoWatcher watcher(session, deadline, observer);
    const int result = SessionStepRunner(session, socket, deadline)
                           .Run([&] { return libssh2_session_handshake(session, socket); });
    watcher.OnHandshakeFinished(result);
    return result;
}
}  // namespace Ssh::Libssh2
