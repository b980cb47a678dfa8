/*
 * Declares the factory that turns a constructor parameter pack into one option object. The option
 * is returned through a unique-pointer out parameter, so the caller owns it.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IQelCommandOption.h"
#include "QelLibrary/IoHandler/QelCommandOptionConstructorParameterPack.h"

namespace QelLibrary::IoHandler
{
class IQelCommandOptionFactory
{
public:
    virtual ~IQelCommandOptionFactory() = default;

    virtual void Create(const QelCommandOptionConstructorParameterPack& pack,
                        std::unique_ptr<IQelCommandOption>& option) const = 0;
};
}  // namespace QelLibrary::IoHandler
