/*
 * Declares the builder that gathers one command's options and details before handing them to an
 * IQelCommandFactory.
 */
#pragma once

#include <memory>
#include <set>
#include <string>

#include "QelLibrary/IoHandler/IQelCommandBuilder.h"
#include "QelLibrary/IoHandler/IQelCommandFactory.h"

namespace QelLibrary::IoHandler
{
class QelCommandBuilder : public IQelCommandBuilder
{
public:
    explicit QelCommandBuilder(std::shared_ptr<IQelCommandFactory> commandFactory);

    IQelCommandBuilder& AddOption(std::unique_ptr<IQelCommandOption> option) override;
    IQelCommandBuilder& AddShortCircuitOption(std::unique_ptr<IQelCommandOption> option) override;
    IQelCommandBuilder& AddCommandDetails(const std::string& name, const std::string& description) override;
    std::unique_ptr<IQelCommand> Build() override;

private:
    // Empties all collected state but keeps the factory.
    void Reset();

    std::shared_ptr<IQelCommandFactory> m_commandFactory;
    // Every short flag accepted since the last Build, used to refuse duplicates.
    std::set<char> m_addedFlags;
    std::string m_name;
    std::string m_description;
    CommandOptionList m_commandOptions;
    // The flags in m_addedFlags whose options were added as short-circuit.
    std::set<char> m_shortCircuitFlags;
};
}  // namespace QelLibrary::IoHandler
