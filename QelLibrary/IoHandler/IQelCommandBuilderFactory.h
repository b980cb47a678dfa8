/*
 * Declares the factory that hands out a command builder through a shared-pointer out parameter.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IQelCommandBuilder.h"

namespace QelLibrary::IoHandler
{
class IQelCommandBuilderFactory
{
public:
    virtual ~IQelCommandBuilderFactory() = default;

    virtual void Create(std::shared_ptr<IQelCommandBuilder>& builder) const = 0;
};
}  // namespace QelLibrary::IoHandler
