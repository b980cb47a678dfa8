#pragma once

#include <memory>

#include "Ssh/ISshTestResultSerializer.h"

namespace Ssh
{
class ISshTestResultSerializerFactory
{
public:
    virtual ~ISshTestResultSerializerFactory() = default;

    // Replaces what `serializer` held by a new serializer.
    virtual void Create(std::unique_ptr<ISshTestResultSerializer>& serializer) = 0;
};
}  // namespace Ssh
