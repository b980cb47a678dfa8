/*
 * Interface for factories that store a new resolution strategy into a caller's pointer.
 */
#pragma once

#include <memory>

#include "QelLibrary/Networking/IDnsResolutionStrategy.h"

namespace QelLibrary::Networking
{
class IDnsResolutionStrategyFactory
{
public:
    virtual ~IDnsResolutionStrategyFactory() = default;

    // Results come through the out parameter, not a return value.
    virtual void Create(std::shared_ptr<IDnsResolutionStrategy>& out) const = 0;
};
}  // namespace QelLibrary::Networking
