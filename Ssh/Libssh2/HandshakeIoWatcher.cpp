/*
 * Puts the watcher between libssh2 and the socket for the handshake. The constructor saves the
 * session's abstract pointer, points it at this object, and swaps in the static Receive and Send,
 * keeping the previous callbacks. Receive and Send find the watcher through the abstract pointer
 * and call the saved functions with the saved abstract. Each transferred chunk feeds one of two
 * scanners, whose state drives the observer's banner and key-exchange calls. The destructor puts
 * back both callbacks and the abstract pointer.
 */
#include "Ssh/Libssh2/HandshakeIoWatcher.h"

#include <cerrno>

namespace Ssh::Libssh2
{
namespace
{
// A function pointer travels through libssh2's callback interface as a data pointer.
template <typename Function>
Function ToFunction(void* pointer)
{
    return reinterpret_cast<Function>(pointer);
}

template <typename Function>
void* ToPointer(Function function)
{
    return reinterpret_cast<void*>(function);
}

HandshakeIoWatcher& WatcherOf(void** abstract)
{
    // Valid only while the constructor's swap is in place, as *abstract then points at the
    // watcher.
    return *static_cast<HandshakeIoWatcher*>(*abstract);
}
}  // namespace

HandshakeIoWatcher::HandshakeIoWatcher(LIBSSH2_SESSION* session,
                                       const QelLibrary::QelDomain::Deadline& deadline,
                                       IHandshakeObserver& observer)
    : m_session(session),
      m_deadline(deadline),
      m_observer(observer),
      m_sessionAbstract(libssh2_session_abstract(session)),
      m_ownAbstract(*m_sessionAbstract)
{
    *m_sessionAbstract = this;
    // The abstract pointer is replaced before the callbacks, so the first Receive or Send already
    // finds the watcher. The previous callback returned here becomes the function every call is
    // forwarded to.
    m_ownReceive = ToFunction<ReceiveFunction>(
        libssh2_session_callback_set(session, LIBSSH2_CALLBACK_RECV, ToPointer<ReceiveFunction>(&Receive)));
    m_ownSend = ToFunction<SendFunction>(
        libssh2_session_callback_set(session, LIBSSH2_CALLBACK_SEND, ToPointer<SendFunction>(&Send)));
}

HandshakeIoWatcher::~HandshakeIoWatcher()
{
    libssh2_session_callback_set(m_session, LIBSSH2_CALLBACK_RECV, ToPointer(m_ownReceive));
    libssh2_session_callback_set(m_session, LIBSSH2_CALLBACK_SEND, ToPointer(m_ownSend));
    *m_sessionAbstract = m_ownAbstract;
}

void HandshakeIoWatcher::OnHandshakeFinished(int handshakeResult)
{
    // Success, a timeout and EAGAIN are not reported: a timeout is left to the handshake's result,
    // and EAGAIN asks for the call to be repeated.
    if (handshakeResult >= 0 || handshakeResult == LIBSSH2_ERROR_TIMEOUT ||
        handshakeResult == LIBSSH2_ERROR_EAGAIN)
    {
        return;
    }
    // A failure before the server's line is complete belongs to the banner phase. Otherwise it
    // belongs to the key exchange, which m_keyExchangeNotified keeps to at most one report.
    if (!m_incoming.IsIdentificationComplete())
    {
        // Reading the server's line only starts once our own line is out.
        if (m_outgoing.IsIdentificationComplete())
        {
            m_observer.OnBannerReceived(handshakeResult);
        }
        return;
    }
    if (!m_keyExchangeNotified)
    {
        m_keyExchangeNotified = true;
        m_observer.OnKeyExchanged(handshakeResult);
    }
}

ssize_t HandshakeIoWatcher::Receive(libssh2_socket_t socket, void* buffer, size_t length, int flags,
                                    void** abstract)
{
    HandshakeIoWatcher& watcher = WatcherOf(abstract);
    // After the deadline, neither the socket nor the scanner is touched.
    if (watcher.m_deadline.IsExpired())
    {
        return -EAGAIN;
    }
    // The saved function gets the saved abstract, so it runs as it would without the watcher.
    const ssize_t received = watcher.m_ownReceive(socket, buffer, length, flags, &watcher.m_ownAbstract);
    watcher.OnReceived(buffer, received);
    return received;
}

ssize_t HandshakeIoWatcher::Send(libssh2_socket_t socket, const void* buffer, size_t length, int flags,
                                 void** abstract)
{
    HandshakeIoWatcher& watcher = WatcherOf(abstract);
    const ssize_t sent = watcher.m_ownSend(socket, buffer, length, flags, &watcher.m_ownAbstract);
    watcher.OnSent(buffer, sent);
    return sent;
}

void HandshakeIoWatcher::OnReceived(const void* buffer, ssize_t length)
{
    // Errors, zero-length reads and anything after NEWKEYS in this direction are not scanned.
    if (length <= 0 || m_incoming.IsNewKeysSeen())
    {
        return;
    }
    // The state before feeding is kept so OnBannerReceived(0) fires only for the chunk that
    // completes the line. If the line arrives over two reads, only the second reports.
    const bool bannerWasComplete = m_incoming.IsIdentificationComplete();
    m_incoming.Feed(static_cast<const unsigned char*>(buffer), static_cast<size_t>(length));
    if (!bannerWasComplete && m_incoming.IsIdentificationComplete())
    {
        m_observer.OnBannerReceived(0);
    }
    NotifyKeyExchangedOnceBothWaysDone();
}

void HandshakeIoWatcher::OnSent(const void* buffer, ssize_t length)
{
    if (length <= 0 || m_outgoing.IsNewKeysSeen())
    {
        return;
    }
    m_outgoing.Feed(static_cast<const unsigned char*>(buffer), static_cast<size_t>(length));
    NotifyKeyExchangedOnceBothWaysDone();
}

void HandshakeIoWatcher::NotifyKeyExchangedOnceBothWaysDone()
{
    // Checked after chunks in either direction, since either side's NEWKEYS may come last.
    if (!m_keyExchangeNotified && m_incoming.IsNewKeysSeen() && m_outgoing.IsNewKeysSeen())
    {
        m_keyExchangeNotified = true;
        m_observer.OnKeyExchanged(0);
    }
}
}  // namespace Ssh::Libssh2
