#pragma once

#include <libssh2.h>
#include <sys/types.h>

#include "QelLibrary/QelDomain/Deadline.h"
#include "Ssh/Libssh2/HandshakeStreamScanner.h"
#include "Ssh/Libssh2/IHandshakeObserver.h"

namespace Ssh::Libssh2
{
// While it lives, a session's socket I/O passes through it: it forwards every call to the session's own
// send/receive functions and scans the bytes that went through to tell when the server's identification line
// has arrived and when SSH_MSG_NEWKEYS has gone both ways, and tells the observer. Destruction restores the
// session's own functions, so the traffic after the handshake pays nothing. Once the deadline has passed,
// every receive answers "would block" without reading: libssh2 1.10 reads the lines a server may send before
// its identification line in a loop that returns only when the socket has nothing more, so a server that
// never stops sending would otherwise keep the handshake inside libssh2 for good. Nothing of those lines is
// kept (the scanner counts, libssh2 reuses one fixed buffer) or logged.
class HandshakeIoWatcher
{
public:
    HandshakeIoWatcher(LIBSSH2_SESSION* session, const QelLibrary::QelDomain::Deadline& deadline,
                       IHandshakeObserver& observer);
    ~HandshakeIoWatcher();
    HandshakeIoWatcher(const HandshakeIoWatcher&) = delete;
    HandshakeIoWatcher& operator=(const HandshakeIoWatcher&) = delete;

    // Reports a failed handshake to the phase it interrupted; a timeout is left to the handshake's result.
    void OnHandshakeFinished(int handshakeResult);

private:
    using ReceiveFunction = ssize_t (*)(libssh2_socket_t, void*, size_t, int, void**);
    using SendFunction = ssize_t (*)(libssh2_socket_t, const void*, size_t, int, void**);

    static ssize_t Receive(libssh2_socket_t socket, void* buffer, size_t length, int flags, void** abstract);
    static ssize_t Send(libssh2_socket_t socket, const void* buffer, size_t length, int flags,
                        void** abstract);

    void OnReceived(const void* buffer, ssize_t length);
    void OnSent(const void* buffer, ssize_t length);
    void NotifyKeyExchangedOnceBothWaysDone();

    LIBSSH2_SESSION* m_session;
    QelLibrary::QelDomain::Deadline m_deadline;
    IHandshakeObserver& m_observer;
    void** m_sessionAbstract;
    void* m_ownAbstract;
    ReceiveFunction m_ownReceive;
    SendFunction m_ownSend;
    HandshakeStreamScanner m_incoming;
    HandshakeStreamScanner m_outgoing;
    bool m_keyExchangeNotified = false;
};
}  // namespace Ssh::Libssh2
