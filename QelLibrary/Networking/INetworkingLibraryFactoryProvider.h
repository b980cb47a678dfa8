#pragma once

#include <memory>

#include "QelLibrary/Networking/IDnsResolutionStrategyFactory.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapperFactory.h"
#include "QelLibrary/Networking/IUrlComponentsFactory.h"

namespace QelLibrary::Networking
{
// Hands out the networking factories of the shared library; every call returns the same instance.
class INetworkingLibraryFactoryProvider
{
public:
    virtual ~INetworkingLibraryFactoryProvider() = default;

    virtual std::shared_ptr<ILinuxNetworkingWrapperFactory> GetLinuxNetworkingWrapperFactory() const = 0;
    virtual std::shared_ptr<IDnsResolutionStrategyFactory> GetDnsResolutionStrategyFactory() const = 0;
    virtual std::shared_ptr<IUrlComponentsFactory> GetUrlComponentsFactory() const = 0;
};
}  // namespace QelLibrary::Networking
