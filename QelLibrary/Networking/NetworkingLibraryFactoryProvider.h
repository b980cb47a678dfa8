/*
 * Concrete INetworkingLibraryFactoryProvider that owns one instance of each networking factory and
 * shares it with callers through shared pointers.
 */
#pragma once

#include "QelLibrary/Networking/INetworkingLibraryFactoryProvider.h"

namespace QelLibrary::Networking
{
class NetworkingLibraryFactoryProvider : public INetworkingLibraryFactoryProvider
{
public:
    NetworkingLibraryFactoryProvider();

    std::shared_ptr<ILinuxNetworkingWrapperFactory> GetLinuxNetworkingWrapperFactory() const override;
    std::shared_ptr<IDnsResolutionStrategyFactory> GetDnsResolutionStrategyFactory() const override;
    std::shared_ptr<IUrlComponentsFactory> GetUrlComponentsFactory() const override;

private:
    // Must stay declared before m_dnsResolutionStrategyFactory, whose initializer reads it.
    std::shared_ptr<ILinuxNetworkingWrapperFactory> m_linuxNetworkingWrapperFactory;
    std::shared_ptr<IUrlComponentsFactory> m_urlComponentsFactory;
    std::shared_ptr<IDnsResolutionStrategyFactory> m_dnsResolutionStrategyFactory;
};
}  // namespace QelLibrary::Networking
