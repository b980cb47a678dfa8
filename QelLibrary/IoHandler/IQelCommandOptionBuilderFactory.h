/*
 * Declares the factory that hands out an option builder through a shared-pointer out parameter.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IQelCommandOptionBuilder.h"

namespace QelLibrary::IoHandler
{
class IQelCommandOptionBuilderFactory
{
public:
    virtual ~IQelCommandOptionBuilderFactory() = default;

    virtual void Create(std::shared_ptr<IQelCommandOptionBuilder>& builder) const = 0;
};
}  // namespace QelLibrary::IoHandler
