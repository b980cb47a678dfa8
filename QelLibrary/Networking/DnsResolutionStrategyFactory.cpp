/*
 * Makes fallback resolution strategies, each built over a fresh wrapper from the injected wrapper
 * factory.
 */
#include "QelLibrary/Networking/DnsResolutionStrategyFactory.h"

#include "QelLibrary/Networking/Ipv6ToIpv4FallbackDnsResolutionStrategy.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::Networking
{
DnsResolutionStrategyFactory::DnsResolutionStrategyFactory(
    std::shared_ptr<ILinuxNetworkingWrapperFactory> linuxNetworkingWrapperFactory)
    : m_linuxNetworkingWrapperFactory(std::move(linuxNetworkingWrapperFactory))
{
    // Rejected here so that Create can use the factory without checking it.
    QelLibrary::EnsureNotNull(m_linuxNetworkingWrapperFactory,
                              "linuxNetworkingWrapperFactory must not be null.");
}

void DnsResolutionStrategyFactory::Create(std::shared_ptr<IDnsResolutionStrategy>& out) const
{
    std::shared_ptr<ILinuxNetworkingWrapper> wrapper;
    // The wrapper factory fills `wrapper`, which is then moved into the new strategy; `out` is
    // replaced by that strategy.
    m_linuxNetworkingWrapperFactory->Create(wrapper);
    out = std::make_shared<Ipv6ToIpv4FallbackDnsResolutionStrategy>(std::move(wrapper));
}
}  // namespace QelLibrary::Networking
