#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QelLibrary/IoHandler/IQelCommandOption.h"

namespace QelLibrary::IoHandler
{
// Collects one option's declaration; every setter may be called once per option and returns the builder.
// Build() hands out the option and resets the builder for the next one.
class IQelCommandOptionBuilder
{
public:
    virtual ~IQelCommandOptionBuilder() = default;

    virtual IQelCommandOptionBuilder& AddDescription(const std::string& description) = 0;
    virtual IQelCommandOptionBuilder& AddFlags(char shortFlag, const std::string& longFlag) = 0;
    virtual IQelCommandOptionBuilder& AddDatakey(const std::vector<std::string>& datakey) = 0;
    virtual IQelCommandOptionBuilder& AddOptionRequirement(OptionRequirementEnum requirement) = 0;
    virtual IQelCommandOptionBuilder& AddInputValueType(InputValueTypeEnum valueType) = 0;
    virtual IQelCommandOptionBuilder& AddValidator(const CommandOptionValidator& validator) = 0;
    virtual IQelCommandOptionBuilder& DependsOn(const std::set<char>& flags) = 0;
    virtual IQelCommandOptionBuilder& MutuallyExclusiveWith(const std::set<char>& flags) = 0;
    // Marks a credential (see IQelCommandOption::IsSecret).
    virtual IQelCommandOptionBuilder& MarkSecret() = 0;
    virtual std::unique_ptr<IQelCommandOption> Build() = 0;
};
}  // namespace QelLibrary::IoHandler
