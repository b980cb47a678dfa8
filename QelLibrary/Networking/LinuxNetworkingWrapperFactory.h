/*
 * Concrete factory that supplies LinuxNetworkingWrapper through the ILinuxNetworkingWrapperFactory
 * interface.
 */
#pragma once

#include "QelLibrary/Networking/ILinuxNetworkingWrapperFactory.h"

namespace QelLibrary::Networking
{
class LinuxNetworkingWrapperFactory : public ILinuxNetworkingWrapperFactory
{
public:
    void Create(std::shared_ptr<ILinuxNetworkingWrapper>& out) const override;
};
}  // namespace QelLibrary::Networking
