#pragma once

#include <libssh2.h>

#include "QelLibrary/QelDomain/Deadline.h"

namespace Ssh::Libssh2
{
// Called from inside the handshake as handler(session, status, context). Status 0: the phase ended well;
// a negative libssh2 code: the phase failed with it. A timeout is not notified (the handshake returns it).
using HandshakeNotificationHandler = void (*)(LIBSSH2_SESSION* session, int status, void* context);

// Registrations are per thread; a null handler leaves the registration unchanged.
void register_banner_received_handler(HandshakeNotificationHandler handler, void* context);
void register_key_exchanged_handler(HandshakeNotificationHandler handler, void* context);

// Points both handlers at `context` while it lives; afterwards they stay registered with a null context,
// which the handlers take as "ignore", so that no later handshake on this thread reaches a context that is
// gone.
class ScopedHandshakeHandlers
{
public:
    ScopedHandshakeHandlers(HandshakeNotificationHandler bannerReceived,
                            HandshakeNotificationHandler keyExchanged, void* context);
    ~ScopedHandshakeHandlers();
    ScopedHandshakeHandlers(const ScopedHandshakeHandlers&) = delete;
    ScopedHandshakeHandlers& operator=(const ScopedHandshakeHandlers&) = delete;

private:
    HandshakeNotificationHandler m_bannerReceived;
    HandshakeNotificationHandler m_keyExchanged;
};

// libssh2_session_handshake that tells the handlers registered on this thread when the server's
// identification line has arrived and when the key exchange has ended. The session is switched to
// non-blocking mode (and stays so) and the handshake is taken to its end or to the deadline, which gives
// LIBSSH2_ERROR_TIMEOUT. The socket must be non-blocking: every wait is a poll on it.
int libssh2_session_handshake_notifying(LIBSSH2_SESSION* session, libssh2_socket_t socket,
                                        const QelLibrary::QelDomain::Deadline& deadline);

namespace HandshakeNotifications
{
void NotifyBannerReceived(LIBSSH2_SESSION* session, int status);
void NotifyKeyExchanged(LIBSSH2_SESSION* session, int status);
}  // namespace HandshakeNotifications
}  // namespace Ssh::Libssh2
