#pragma once

#include <memory>

#include "QelLibrary/Networking/IDnsResolutionStrategy.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"

namespace QelLibrary::Networking
{
// Chooses the first address of the requested family; a name without IPv6 addresses falls back to its first
// IPv4 address when IPv6 was asked for (never the other way round). IP literals are used as they are.
class Ipv6ToIpv4FallbackDnsResolutionStrategy : public IDnsResolutionStrategy
{
public:
    explicit Ipv6ToIpv4FallbackDnsResolutionStrategy(std::shared_ptr<ILinuxNetworkingWrapper> wrapper);

    AddressInfoList Resolve(const std::string& hostname, const std::string& service, AddressFamilyEnum family,
                            const QelDomain::Deadline& deadline) override;
    AddressInfoList Resolve(const std::string& hostname, const std::string& service, AddressFamilyEnum family,
                            SocketType type, const QelDomain::Deadline& deadline) override;

private:
    std::shared_ptr<ILinuxNetworkingWrapper> m_wrapper;
};
}  // namespace QelLibrary::Networking
