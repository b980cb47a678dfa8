/*
 * Interface for factories that store a new system networking wrapper into a caller's pointer.
 */
#pragma once

#include <memory>

#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"

namespace QelLibrary::Networking
{
class ILinuxNetworkingWrapperFactory
{
public:
    virtual ~ILinuxNetworkingWrapperFactory() = default;

    // Results come through the out parameter, not a return value.
    virtual void Create(std::shared_ptr<ILinuxNetworkingWrapper>& out) const = 0;
};
}  // namespace QelLibrary::Networking
