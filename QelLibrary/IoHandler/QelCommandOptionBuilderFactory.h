/*
 * Declares a factory of option builders that passes its option factory on to every builder it
 * creates.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IQelCommandOptionBuilderFactory.h"
#include "QelLibrary/IoHandler/IQelCommandOptionFactory.h"

namespace QelLibrary::IoHandler
{
class QelCommandOptionBuilderFactory : public IQelCommandOptionBuilderFactory
{
public:
    explicit QelCommandOptionBuilderFactory(std::shared_ptr<IQelCommandOptionFactory> optionFactory);

    void Create(std::shared_ptr<IQelCommandOptionBuilder>& builder) const override;

private:
    // Shared with every builder this factory creates.
    std::shared_ptr<IQelCommandOptionFactory> m_optionFactory;
};
}  // namespace QelLibrary::IoHandler
