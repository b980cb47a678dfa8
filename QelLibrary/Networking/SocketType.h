#pragma once

#include <sys/socket.h>

namespace QelLibrary::Networking
{
// The platform's socket types, handed to the resolver and to socket() unchanged.
enum class SocketType : int
{
    Unspecified = 0,
    Stream = SOCK_STREAM,
    Datagram = SOCK_DGRAM,
};
}  // namespace QelLibrary::Networking
