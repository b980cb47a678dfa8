/*
 * Declares the factory that hands out NlohmannJsonWrapper objects through the IJsonWrapperFactory
 * interface, so callers never name the concrete wrapper type.
 */
#pragma once

#include "QelLibrary/Serialization/IJsonWrapperFactory.h"

namespace QelLibrary::Serialization
{
class NlohmannJsonWrapperFactory : public IJsonWrapperFactory
{
public:
    void Create(std::shared_ptr<IJsonWrapper>& wrapper) const override;
};
}  // namespace QelLibrary::Serialization
