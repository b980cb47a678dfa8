/*
 * Declares a timestamp provider factory whose Create yields UTC providers.
 */
#pragma once

#include "QelLibrary/QelLogger/ITimestampProviderFactory.h"

namespace QelLibrary::QelLogger
{
class UtcTimestampProviderFactory : public ITimestampProviderFactory
{
public:
    void Create(std::shared_ptr<ITimestampProvider>& provider) const override;
};
}  // namespace QelLibrary::QelLogger
