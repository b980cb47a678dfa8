/*
 * Builds the three networking factories once, when the provider is constructed, and hands out the
 * same shared instances on every call. The DNS resolution strategy factory is given the very
 * wrapper factory that GetLinuxNetworkingWrapperFactory returns, so both paths share one instance.
 */
#include "QelLibrary/Networking/NetworkingLibraryFactoryProvider.h"

#include "QelLibrary/Networking/DnsResolutionStrategyFactory.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapperFactory.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"

namespace QelLibrary::Networking
{
// Members are initialized in declaration order, so m_linuxNetworkingWrapperFactory is already set
// when the DNS strategy factory receives it.
NetworkingLibraryFactoryProvider::NetworkingLibraryFactoryProvider()
    : m_linuxNetworkingWrapperFactory(std::make_shared<LinuxNetworkingWrapperFactory>()),
      m_urlComponentsFactory(std::make_shared<UrlComponentsFactory>()),
      m_dnsResolutionStrategyFactory(
          std::make_shared<DnsResolutionStrategyFactory>(m_linuxNetworkingWrapperFactory))
{
}

std::shared_ptr<ILinuxNetworkingWrapperFactory>
NetworkingLibraryFactoryProvider::GetLinuxNetworkingWrapperFactory() const
{
    return m_linuxNetworkingWrapperFactory;
}

std::shared_ptr<IDnsResolutionStrategyFactory>
NetworkingLibraryFactoryProvider::GetDnsResolutionStrategyFactory() const
{
    return m_dnsResolutionStrategyFactory;
}

std::shared_ptr<IUrlComponentsFactory> NetworkingLibraryFactoryProvider::GetUrlComponentsFactory() const
{
    return m_urlComponentsFactory;
}
}  // namespace QelLibrary::Networking
