#pragma once

#include <curl/curl.h>

#include <chrono>
#include <optional>

#include "QelLibrary/QelDomain/Deadline.h"

namespace Ftp::Curl
{
// Connects the first TCP connection of one transfer itself, through libcurl's open-socket callback, and keeps
// the moment it was up. libcurl's own connect figure cannot be used for this: for explicit FTPS it ends only
// once the server's greeting has arrived. Sockets after the first (data connections) are only opened and
// left to libcurl to connect. The timer must outlive the transfer it is installed on.
class CurlTcpConnectTimer
{
public:
    using Clock = std::chrono::steady_clock;

    // The wait for the TCP handshake ends at `deadline`, as the transfer would.
    explicit CurlTcpConnectTimer(const QelLibrary::QelDomain::Deadline& deadline);

    CurlTcpConnectTimer(const CurlTcpConnectTimer&) = delete;
    CurlTcpConnectTimer& operator=(const CurlTcpConnectTimer&) = delete;

    // Sets the open-socket callback, and this timer as the data of the socket-option callback, which must
    // answer CURL_SOCKOPT_ALREADY_CONNECTED for a socket the timer HasConnected.
    void Install(CURL* handle);

    bool HasConnected(curl_socket_t descriptor) const
    {
        return m_connectedAt.has_value() && descriptor == m_connectedDescriptor;
    }
    std::optional<Clock::time_point> ConnectedAt() const { return m_connectedAt; }
    // The handshake did not complete by the deadline (libcurl then reports only a failed connect).
    bool TimedOut() const { return m_timedOut; }

private:
    static curl_socket_t OpenSocket(void* timer, curlsocktype purpose, curl_sockaddr* address);
    curl_socket_t OpenAndConnect(const curl_sockaddr& address);

    const QelLibrary::QelDomain::Deadline& m_deadline;
    bool m_firstSocketOpened = false;
    curl_socket_t m_connectedDescriptor = CURL_SOCKET_BAD;
    std::optional<Clock::time_point> m_connectedAt;
    bool m_timedOut = false;
};
}  // namespace Ftp::Curl
