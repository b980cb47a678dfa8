#pragma once

#include <curl/curl.h>

#include <chrono>
#include <optional>

#include "QelLibrary/QelDomain/Milliseconds.h"

namespace Ftp::Curl
{
// Connects the first TCP connection of one transfer itself, through libcurl's socket callbacks, and keeps
// the moment it was up. libcurl's own connect figure cannot be used for this: for explicit FTPS it ends only
// once the server's greeting has arrived. Sockets after the first (data connections) are only opened and
// left to libcurl to connect. The timer must outlive the transfer it is installed on.
class CurlTcpConnectTimer
{
public:
    using Clock = std::chrono::steady_clock;

    // `budget` bounds the wait for the TCP handshake, as the transfer's own timeout would.
    explicit CurlTcpConnectTimer(QelLibrary::QelDomain::Milliseconds budget);

    CurlTcpConnectTimer(const CurlTcpConnectTimer&) = delete;
    CurlTcpConnectTimer& operator=(const CurlTcpConnectTimer&) = delete;

    void Install(CURL* handle);

    std::optional<Clock::time_point> ConnectedAt() const { return m_connectedAt; }
    // The handshake did not complete within the budget (libcurl then reports only a failed connect).
    bool TimedOut() const { return m_timedOut; }

private:
    static curl_socket_t OpenSocket(void* timer, curlsocktype purpose, curl_sockaddr* address);
    static int SocketOptions(void* timer, curl_socket_t descriptor, curlsocktype purpose);
    curl_socket_t OpenAndConnect(const curl_sockaddr& address);

    int64_t m_budgetMs;
    bool m_firstSocketOpened = false;
    curl_socket_t m_connectedDescriptor = CURL_SOCKET_BAD;
    std::optional<Clock::time_point> m_connectedAt;
    bool m_timedOut = false;
};
}  // namespace Ftp::Curl
