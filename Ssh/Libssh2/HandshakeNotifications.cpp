/*
 * Keeps, per thread, one handler and context for each of two handshake phases and calls them when
 * NotifyBannerReceived or NotifyKeyExchanged is invoked. Handlers are set through the register
 * functions or ScopedHandshakeHandlers, which registers on construction and re-registers the same
 * handlers with a null context on destruction. Registrations are thread_local, so Notify only
 * reaches handlers registered on the thread that calls it.
 */
#include "Ssh/Libssh2/HandshakeNotifications.h"

#include "Ssh/Libssh2/HandshakeIoWatcher.h"
#include "Ssh/Libssh2/SessionStepRunner.h"

namespace Ssh::Libssh2
{
namespace
{
// One handler with the context handed back to it; a null handler means the phase is not notified.
struct Registration
{
    HandshakeNotificationHandler handler = nullptr;
    void* context = nullptr;
};

// Each thread starts with both registrations empty.
thread_local Registration bannerReceivedRegistration;
thread_local Registration keyExchangedRegistration;

void Register(Registration& registration, HandshakeNotificationHandler handler, void* context)
{
    // A null handler never clears a registration: the earlier handler and its context stay.
    if (handler == nullptr)
    {
        return;
    }
    registration.handler = handler;
    registration.context = context;
}

// The status is passed on unchanged, so a handler sees 0 or the phase's negative libssh2 code.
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

ScopedHandshakeHandlers::ScopedHandshakeHandlers(HandshakeNotificationHandler bannerReceived,
                                                 HandshakeNotificationHandler keyExchanged, void* context)
    : m_bannerReceived(bannerReceived), m_keyExchanged(keyExchanged)
{
    // Both phases share one context.
    register_banner_received_handler(m_bannerReceived, context);
    register_key_exchanged_handler(m_keyExchanged, context);
}

ScopedHandshakeHandlers::~ScopedHandshakeHandlers()
{
    // If the constructor got a null handler, that slot was never touched and is not touched here
    // either.
    register_banner_received_handler(m_bannerReceived, nullptr);
    register_key_exchanged_handler(m_keyExchanged, nullptr);
}

int libssh2_session_handshake_notifying(LIBSSH2_SESSION* session, libssh2_socket_t socket,
                                        const QelLibrary::QelDomain::Deadline& deadline)
{
    // Non-blocking, the handshake returns "would block" instead of waiting, so the runner can poll
    // the socket against the deadline.
    libssh2_session_set_blocking(session, 0);
    // The watcher lives across every "would block" return, so that the handshake's bytes are followed whole.
    HandshakeIoWatcher watcher(session, deadline);
    const int result = SessionStepRunner(session, socket, deadline)
                           .Run([&] { return libssh2_session_handshake(session, socket); });
    // Told of every result, including LIBSSH2_ERROR_TIMEOUT from the runner.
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
}  // namespace Ssh::Libssh2
