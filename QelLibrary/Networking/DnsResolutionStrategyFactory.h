#pragma once

#include <memory>

#include "QelLibrary/Networking/IDnsResolutionStrategyFactory.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapperFactory.h"

namespace QelLibrary::Networking
{
// Each strategy gets a wrapper of its own, made by the wrapper factory.
class DnsResolutionStrategyFactory : public IDnsResolutionStrategyFactory
{
public:
    explicit DnsResolutionStrategyFactory(
        std::shared_ptr<ILinuxNetworkingWrapperFactory> linuxNetworkingWrapperFactory);

    void Create(std::shared_ptr<IDnsResolutionStrategy>& out) const override;

private:
    std::shared_ptr<ILinuxNetworkingWrapperFactory> m_linuxNetworkingWrapperFactory;
};
}  // namespace QelLibrary::Networking
