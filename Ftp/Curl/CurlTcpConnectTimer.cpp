/*
 * Connects the first TCP stream socket of a transfer inside libcurl's open-socket callback,
 * bounded by the deadline, and keeps the moment it came up; every other socket is only created and
 * left for libcurl to connect. Install hands this object to libcurl as the callback data, so the
 * static OpenSocket gets the instance back, and the first-socket flag, descriptor, time and
 * timeout outcome persist across the callbacks of one transfer.
 */
#include "Ftp/Curl/CurlTcpConnectTimer.h"

#include <sys/socket.h>
#include <unistd.h>

#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "QelLibrary/Networking/BoundedConnect.h"

namespace Ftp::Curl
{
using QelLibrary::Networking::BoundedConnect;
using QelLibrary::Networking::BoundedConnectResult;

CurlTcpConnectTimer::CurlTcpConnectTimer(const QelLibrary::QelDomain::Deadline& deadline)
    : m_deadline(deadline)
{
}

void CurlTcpConnectTimer::Install(CURL* handle)
{
    CurlSetOption(handle, CURLOPT_OPENSOCKETFUNCTION, &CurlTcpConnectTimer::OpenSocket);
    CurlSetOption(handle, CURLOPT_OPENSOCKETDATA, static_cast<void*>(this));
    CurlSetOption(handle, CURLOPT_SOCKOPTDATA, static_cast<void*>(this));
}

curl_socket_t CurlTcpConnectTimer::OpenSocket(void* timer, curlsocktype purpose, curl_sockaddr* address)
{
    auto& self = *static_cast<CurlTcpConnectTimer*>(timer);
    const bool isConnection = purpose == CURLSOCKTYPE_IPCXN && address->socktype == SOCK_STREAM;
    if (isConnection && !self.m_firstSocketOpened)
    {
        // Set before the attempt, so even a failed first connect makes every later socket a plain
        // one.
        self.m_firstSocketOpened = true;
        return self.OpenAndConnect(*address);
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

curl_socket_t CurlTcpConnectTimer::OpenAndConnect(const curl_sockaddr& address)
{
    const int descriptor = ::socket(address.family, address.socktype | SOCK_CLOEXEC, address.protocol);
    if (descriptor < 0)
    {
        return CURL_SOCKET_BAD;
    }
    const BoundedConnectResult attempt =
        BoundedConnect(descriptor, &address.addr, address.addrlen, m_deadline);
    if (attempt.outcome != BoundedConnectResult::Outcome::Connected)
    {
        // Any other failed outcome leaves this false, which tells a deadline cut apart from a
        // refused handshake.
        m_timedOut = attempt.outcome == BoundedConnectResult::Outcome::TimedOut;
        ::close(descriptor);
        // libcurl reports a socket it could not get as a failed connect, which is what happened.
        return CURL_SOCKET_BAD;
    }
    m_connectedAt = Clock::now();
    m_connectedDescriptor = descriptor;
    return descriptor;
}
}  // namespace Ftp::Curl
