#pragma once

#include <sys/socket.h>
#include <string>

#include "QelLibrary/Networking/AddressFamilyEnum.h"
#include "QelLibrary/Networking/AddressInfoList.h"
#include "QelLibrary/Networking/SocketType.h"
#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::Networking
{
// The operating system's address functions, behind an interface so that resolution can be tested without
// a name service.
class ILinuxNetworkingWrapper
{
public:
    virtual ~ILinuxNetworkingWrapper() = default;

    // Gives up when `deadline` passes first (XTestTimeout): a name service that never answers cannot hold a
    // run.
    virtual AddressInfoList GetAddressInfo(const std::string& host, const std::string& service,
                                           AddressFamilyEnum family, SocketType type, int flags,
                                           const QelDomain::Deadline& deadline) const = 0;
    virtual std::string AddressAsString(const addrinfo* node) const = 0;
    virtual void IpStringToAddress(const std::string& ip, AddressFamilyEnum family,
                                   sockaddr_storage& out) const = 0;
    virtual AddressFamilyEnum GetAddressType(const std::string& text) const = 0;
    virtual bool IsValidIpAddress(const std::string& text) const = 0;
};
}  // namespace QelLibrary::Networking
