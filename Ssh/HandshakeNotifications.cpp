/*
 * Keeps one banner handler and one key-exchange handler per thread in thread_local slots, so a
 * handler registered on one thread is called only by code on that same thread.
 * libssh2_session_handshake_notifying runs libssh2_session_handshake inside a HandshakeIoWatcher's
 * lifetime. The Notify functions call a slot's handler, if set, with its stored context.
 */
#include "Ssh/HandshakeNotifications.h"

#include "Ssh/HandshakeIoWatcher.h"

namespace Ssh
{
namespace
{
struct Registration
{
    HandshakeNotificationHandler handler = nullptr;
    void* context = nullptr;
};

thread_local Registration bannerReceivedRegistration;
thread_local Registration keyExchangedRegistration;

void Register(Registration& registration, HandshakeNotificationHandler handler, void* context)
{
    // A null handler returns early, so a registration cannot be cleared through these functions.
    if (handler == nullptr)
    {
        return;
    }
    registration.handler = handler;
    registration.context = context;
}

void Notify(const Registration& registration, LIBSSH2_SESSION* session, int status)
{
    if (registration.handler != nullptr)
    {
        registration.handler(session, status, registration.context);
    }
}
}  // namespace

void register_banner_received_handler(HandshakeNotificationHandler handler, void* context)
{
    Register(bannerReceivedRegistration, handler, context);
}

void register_key_exchanged_handler(HandshakeNotificationHandler handler, void* context)
{
    Register(keyExchangedRegistration, handler, context);
}

int libssh2_session_handshake_notifying(LIBSSH2_SESSION* session, libssh2_socket_t socket)
{
    HandshakeIoWatcher watcher(session);
    // The watcher is built before the handshake so the handshake's I/O passes through it. It lives
    // until OnHandshakeFinished has seen the result.
    const int result = libssh2_session_handshake(session, socket);
    watcher.OnHandshakeFinished(result);
    return result;
}

namespace HandshakeNotifications
{
void NotifyBannerReceived(LIBSSH2_SESSION* session, int status)
{
    Notify(bannerReceivedRegistration, session, status);
}

void NotifyKeyExchanged(LIBSSH2_SESSION* session, int status)
{
    Notify(keyExchangedRegistration, session, status);
}
}  // namespace HandshakeNotifications
}  // namespace Ssh
