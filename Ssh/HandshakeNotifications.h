#pragma once

#include <libssh2.h>

namespace Ssh
{
// Called from inside the handshake as handler(session, status, context). Status 0: the phase ended well;
// a negative libssh2 code: the phase failed with it. A timeout is not notified (the handshake returns it).
using HandshakeNotificationHandler = void (*)(LIBSSH2_SESSION* session, int status, void* context);

// Registrations are per thread; a null handler leaves the registration unchanged.
void register_banner_received_handler(HandshakeNotificationHandler handler, void* context);
void register_key_exchanged_handler(HandshakeNotificationHandler handler, void* context);

// libssh2_session_handshake that tells the handlers registered on this thread when the server's
// identification line has arrived and when the key exchange has ended.
int libssh2_session_handshake_notifying(LIBSSH2_SESSION* session, libssh2_socket_t socket);

namespace HandshakeNotifications
{
void NotifyBannerReceived(LIBSSH2_SESSION* session, int status);
void NotifyKeyExchanged(LIBSSH2_SESSION* session, int status);
}  // namespace HandshakeNotifications
}  // namespace Ssh
