/*
 * Each Create hands out a new UtcTimestampProvider, a type with no fields.
 */
#include "QelLibrary/QelLogger/UtcTimestampProviderFactory.h"

#include "QelLibrary/QelLogger/UtcTimestampProvider.h"

namespace QelLibrary::QelLogger
{
void UtcTimestampProviderFactory::Create(std::shared_ptr<ITimestampProvider>& provider) const
{
    provider = std::make_shared<UtcTimestampProvider>();
}
}  // namespace QelLibrary::QelLogger
