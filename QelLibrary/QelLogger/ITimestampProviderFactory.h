/*
 * Interface for making timestamp providers: Create fills the shared pointer passed in rather than
 * returning one.
 */
#pragma once

#include <memory>

#include "QelLibrary/QelLogger/ITimestampProvider.h"

namespace QelLibrary::QelLogger
{
class ITimestampProviderFactory
{
public:
    virtual ~ITimestampProviderFactory() = default;

    virtual void Create(std::shared_ptr<ITimestampProvider>& provider) const = 0;
};
}  // namespace QelLibrary::QelLogger
