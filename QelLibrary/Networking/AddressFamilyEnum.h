#pragma once

#include <sys/socket.h>

namespace QelLibrary::Networking
{
// The platform's family numbers, handed to the resolver unchanged.
enum class AddressFamilyEnum : int
{
    Unspecified = AF_UNSPEC,
    Ipv4 = AF_INET,
    Ipv6 = AF_INET6,
};
}  // namespace QelLibrary::Networking
