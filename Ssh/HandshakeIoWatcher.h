#pragma once

#include <libssh2.h>
#include <sys/types.h>

#include "Ssh/HandshakeStreamScanner.h"

namespace Ssh
{
// While it lives, a session's socket I/O passes through it: it forwards every call to the session's own
// send/receive functions and scans the bytes that went through to tell when the server's identification line
// has arrived and when SSH_MSG_NEWKEYS has gone both ways. Destruction restores the session's own functions,
// so the traffic after the handshake pays nothing.
class HandshakeIoWatcher
{
public:
    explicit HandshakeIoWatcher(LIBSSH2_SESSION* session);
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
    void** m_sessionAbstract;
    void* m_ownAbstract;
    ReceiveFunction m_ownReceive;
    SendFunction m_ownSend;
    HandshakeStreamScanner m_incoming;
    HandshakeStreamScanner m_outgoing;
    bool m_keyExchangeNotified = false;
};
}  // namespace Ssh
