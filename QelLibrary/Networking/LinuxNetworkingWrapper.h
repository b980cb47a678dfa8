/*
 * Declares the concrete ILinuxNetworkingWrapper backed by the platform resolver and
 * inet_pton/inet_ntop, providing deadline-bounded name resolution, address text conversion and
 * literal classification. It has no data members, so every method is const.
 */
#pragma once

#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"

namespace QelLibrary::Networking
{
class LinuxNetworkingWrapper : public ILinuxNetworkingWrapper
{
public:
    AddressInfoList GetAddressInfo(const std::string& host, const std::string& service,
                                   AddressFamilyEnum family, SocketType type, int flags,
                                   const QelDomain::Deadline& deadline) const override;
    std::string AddressAsString(const addrinfo* node) const override;
    void IpStringToAddress(const std::string& ip, AddressFamilyEnum family,
                           sockaddr_storage& out) const override;
    AddressFamilyEnum GetAddressType(const std::string& text) const override;
    bool IsValidIpAddress(const std::string& text) const override;
};
}  // namespace QelLibrary::Networking
