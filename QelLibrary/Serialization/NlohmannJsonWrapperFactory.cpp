/*
 * Supplies the JSON wrapper implementation. Each Create call replaces whatever the caller's handle
 * held with a newly made NlohmannJsonWrapper.
 */
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"

#include "QelLibrary/Serialization/NlohmannJsonWrapper.h"

namespace QelLibrary::Serialization
{
void NlohmannJsonWrapperFactory::Create(std::shared_ptr<IJsonWrapper>& wrapper) const
{
    wrapper = std::make_shared<NlohmannJsonWrapper>();
}
}  // namespace QelLibrary::Serialization
