#pragma once

#include <netdb.h>

#include <string>

#include "QelLibrary/Networking/SocketHandle.h"
#include "QelLibrary/QelDomain/Deadline.h"

namespace Ssh
{
// Opens the TCP connection an SSH session runs on, waiting for it no longer than the deadline. Nagle's
// algorithm is off, and the socket stays non-blocking: every later step waits on it with poll. A connection
// that cannot be made throws XConnectError naming `hostAddress`; one still pending at the deadline,
// XTestTimeout.
QelLibrary::Networking::SocketHandle OpenTcpConnection(const addrinfo* node, const std::string& hostAddress,
                                                       const QelLibrary::QelDomain::Deadline& deadline);
}  // namespace Ssh
