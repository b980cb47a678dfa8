#pragma once

#include <netdb.h>

namespace QelLibrary::Networking
{
// Releases what the platform's networking functions allocated, with their own release function.
template <typename T>
struct NetworkingDeleterOf;

template <>
struct NetworkingDeleterOf<addrinfo>
{
    void operator()(addrinfo* chain) const { ::freeaddrinfo(chain); }
};
}  // namespace QelLibrary::Networking
