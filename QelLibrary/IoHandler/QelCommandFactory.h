/*
 * Declares the command factory that builds QelCommand objects around a shared input parser adapter
 * factory.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IInputParserAdapterFactory.h"
#include "QelLibrary/IoHandler/IQelCommandFactory.h"

namespace QelLibrary::IoHandler
{
class QelCommandFactory : public IQelCommandFactory
{
public:
    explicit QelCommandFactory(std::shared_ptr<IInputParserAdapterFactory> adapterFactory);

    // Options and flags are taken by rvalue reference, so callers must move them in.
    void Create(const std::string& name, const std::string& description, CommandOptionList&& commandOptions,
                std::set<char>&& shortCircuitFlags, std::unique_ptr<IQelCommand>& command) const override;

private:
    std::shared_ptr<IInputParserAdapterFactory> m_adapterFactory;
};
}  // namespace QelLibrary::IoHandler
