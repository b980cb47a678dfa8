/*
 * Declares the provider that holds a single JSON wrapper factory, set once in the constructor and
 * shared through the ISerializationLibraryFactoryProvider interface.
 */
#pragma once

#include "QelLibrary/Serialization/ISerializationLibraryFactoryProvider.h"

namespace QelLibrary::Serialization
{
class SerializationLibraryFactoryProvider : public ISerializationLibraryFactoryProvider
{
public:
    SerializationLibraryFactoryProvider();

    std::shared_ptr<IJsonWrapperFactory> GetJsonWrapperFactory() const override;

private:
    std::shared_ptr<IJsonWrapperFactory> m_jsonWrapperFactory;
};
}  // namespace QelLibrary::Serialization
