/*
 * Declares the option builder that collects an option's parts and builds it through an
 * IQelCommandOptionFactory.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IQelCommandOptionBuilder.h"
#include "QelLibrary/IoHandler/IQelCommandOptionFactory.h"
#include "QelLibrary/IoHandler/QelCommandOptionConstructorParameterPack.h"

namespace QelLibrary::IoHandler
{
class QelCommandOptionBuilder : public IQelCommandOptionBuilder
{
public:
    explicit QelCommandOptionBuilder(std::shared_ptr<IQelCommandOptionFactory> optionFactory);

    IQelCommandOptionBuilder& AddDescription(const std::string& description) override;
    IQelCommandOptionBuilder& AddFlags(char shortFlag, const std::string& longFlag) override;
    IQelCommandOptionBuilder& AddDatakey(const std::vector<std::string>& datakey) override;
    IQelCommandOptionBuilder& AddOptionRequirement(OptionRequirementEnum requirement) override;
    IQelCommandOptionBuilder& AddInputValueType(InputValueTypeEnum valueType) override;
    IQelCommandOptionBuilder& AddValidator(const CommandOptionValidator& validator) override;
    IQelCommandOptionBuilder& DependsOn(const std::set<char>& flags) override;
    IQelCommandOptionBuilder& MutuallyExclusiveWith(const std::set<char>& flags) override;
    IQelCommandOptionBuilder& MarkSecret() override;
    std::unique_ptr<IQelCommandOption> Build() override;

private:
    // Receives the collected pack on each Build.
    std::shared_ptr<IQelCommandOptionFactory> m_optionFactory;
    // Parts gathered since the last Build. Its defaults (empty strings and sets, Unknown enums,
    // NUL short flag) mean "not given".
    QelCommandOptionConstructorParameterPack m_collected;
};
}  // namespace QelLibrary::IoHandler
