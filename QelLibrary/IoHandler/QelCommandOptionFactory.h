/*
 * Declares the factory that turns a parameter pack into a concrete command option.
 */
#pragma once

#include "QelLibrary/IoHandler/IQelCommandOptionFactory.h"

namespace QelLibrary::IoHandler
{
class QelCommandOptionFactory : public IQelCommandOptionFactory
{
public:
    void Create(const QelCommandOptionConstructorParameterPack& pack,
                std::unique_ptr<IQelCommandOption>& option) const override;
};
}  // namespace QelLibrary::IoHandler
