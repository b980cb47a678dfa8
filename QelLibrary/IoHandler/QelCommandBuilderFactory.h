/*
 * Declares a factory of command builders that passes its command factory on to every builder it
 * creates.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IQelCommandBuilderFactory.h"
#include "QelLibrary/IoHandler/IQelCommandFactory.h"

namespace QelLibrary::IoHandler
{
class QelCommandBuilderFactory : public IQelCommandBuilderFactory
{
public:
    explicit QelCommandBuilderFactory(std::shared_ptr<IQelCommandFactory> commandFactory);

    void Create(std::shared_ptr<IQelCommandBuilder>& builder) const override;

private:
    // Shared with every builder this factory creates.
    std::shared_ptr<IQelCommandFactory> m_commandFactory;
};
}  // namespace QelLibrary::IoHandler
