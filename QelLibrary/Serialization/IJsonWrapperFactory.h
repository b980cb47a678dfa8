#pragma once

#include <memory>

#include "QelLibrary/Serialization/IJsonWrapper.h"

namespace QelLibrary::Serialization
{
class IJsonWrapperFactory
{
public:
    virtual ~IJsonWrapperFactory() = default;

    // Stores a wrapper of a new document holding an empty object.
    virtual void Create(std::shared_ptr<IJsonWrapper>& wrapper) const = 0;
};
}  // namespace QelLibrary::Serialization
