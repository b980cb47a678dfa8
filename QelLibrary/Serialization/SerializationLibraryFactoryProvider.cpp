/*
 * Builds one NlohmannJsonWrapperFactory when the provider is constructed. GetJsonWrapperFactory
 * then hands out that same shared instance on every call, so all callers share one factory.
 */
#include "QelLibrary/Serialization/SerializationLibraryFactoryProvider.h"

#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"

namespace QelLibrary::Serialization
{
SerializationLibraryFactoryProvider::SerializationLibraryFactoryProvider()
    : m_jsonWrapperFactory(std::make_shared<NlohmannJsonWrapperFactory>())
{
}

std::shared_ptr<IJsonWrapperFactory> SerializationLibraryFactoryProvider::GetJsonWrapperFactory() const
{
    return m_jsonWrapperFactory;
}
}  // namespace QelLibrary::Serialization
