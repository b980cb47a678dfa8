/*
 * Declares how a host name and service turn into an owned list of resolved addresses, bounded by a
 * deadline. One overload fixes the socket type to stream sockets, and the other lets the caller
 * choose it. Callers read the chosen address from the returned list's current node.
 */
#pragma once

#include <string>

#include "QelLibrary/Networking/AddressFamilyEnum.h"
#include "QelLibrary/Networking/AddressInfoList.h"
#include "QelLibrary/Networking/SocketType.h"
#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::Networking
{
class IDnsResolutionStrategy
{
public:
    // A virtual destructor lets a strategy be deleted through a pointer to this interface and
    // still run the implementation's destructor.
    virtual ~IDnsResolutionStrategy() = default;

    // Stream sockets.
    virtual AddressInfoList Resolve(const std::string& hostname, const std::string& service,
                                    AddressFamilyEnum family, const QelDomain::Deadline& deadline) = 0;
    // The returned list is positioned on the chosen address.
    virtual AddressInfoList Resolve(const std::string& hostname, const std::string& service,
                                    AddressFamilyEnum family, SocketType type,
                                    const QelDomain::Deadline& deadline) = 0;
};
}  // namespace QelLibrary::Networking
