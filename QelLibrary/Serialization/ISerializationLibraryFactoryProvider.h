#pragma once

#include <memory>

#include "QelLibrary/Serialization/IJsonWrapperFactory.h"

namespace QelLibrary::Serialization
{
// Hands out the one shared instance of every factory of the serialization library.
class ISerializationLibraryFactoryProvider
{
public:
    virtual ~ISerializationLibraryFactoryProvider() = default;

    virtual std::shared_ptr<IJsonWrapperFactory> GetJsonWrapperFactory() const = 0;
};
}  // namespace QelLibrary::Serialization
