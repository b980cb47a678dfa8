/*
 * Gathers the parts of one option in a parameter pack and passes the pack to the injected option
 * factory on Build. Each setter checks its argument first, then whether that part was already
 * given, and throws XBrokenInvariantsError on either. No checks across parts are made here. Build
 * resets the pack so the same builder can describe the next option.
 */
#include "QelLibrary/IoHandler/QelCommandOptionBuilder.h"

#include <utility>

#include "QelLibrary/IoHandler/ShortFlag.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::IoHandler
{
namespace
{
// Example: an unset flag '\0' gives "...ShortFlag: 0. LongFlag: ", and 'a' gives "...ShortFlag:
// 97. LongFlag: ...".
std::string DescribeFlags(const char* prefix, char shortFlag, const std::string& longFlag)
{
    // The short flag is shown as its character code so that an unset (NUL) flag stays visible.
    return prefix + std::to_string(static_cast<unsigned char>(shortFlag)) + ". LongFlag: " + longFlag;
}

// Every part of a declaration may be given once: a bad argument is reported before a repetition.
template <typename Value>
void StoreOnce(Value& field, const Value& value, bool argumentRejected, const char* rejection,
               bool alreadySet, const char* repetition)
{
    if (argumentRejected)
    {
        throw XBrokenInvariantsError(rejection);
    }
    if (alreadySet)
    {
        throw XBrokenInvariantsError(repetition);
    }
    // Reached only when both checks pass, so a throw leaves the field untouched.
    field = value;
}
}  // namespace

QelCommandOptionBuilder::QelCommandOptionBuilder(std::shared_ptr<IQelCommandOptionFactory> optionFactory)
    : m_optionFactory(std::move(optionFactory))
{
    QelLibrary::EnsureNotNull(m_optionFactory, "Null command option factory provided.");
}

IQelCommandOptionBuilder& QelCommandOptionBuilder::AddDescription(const std::string& description)
{
    StoreOnce(m_collected.description, description, description.empty(),
              "Empty description provided for command option.", !m_collected.description.empty(),
              "Description is already set.");
    return *this;
}

IQelCommandOptionBuilder& QelCommandOptionBuilder::AddFlags(char shortFlag, const std::string& longFlag)
{
    // Both flags must come together: a valid short flag with an empty long flag is refused.
    if (!IsValidShortFlag(shortFlag) || longFlag.empty())
    {
        throw XBrokenInvariantsError(
            DescribeFlags("Flags provided are empty. ShortFlag: ", shortFlag, longFlag));
    }
    // Either half being set counts as already set.
    if (IsValidShortFlag(m_collected.shortFlag) || !m_collected.longFlag.empty())
    {
        throw XBrokenInvariantsError(
            DescribeFlags("Flags are already set. ShortFlag: ", m_collected.shortFlag, m_collected.longFlag));
    }
    m_collected.shortFlag = shortFlag;
    m_collected.longFlag = longFlag;
    return *this;
}

IQelCommandOptionBuilder& QelCommandOptionBuilder::AddDatakey(const std::vector<std::string>& datakey)
{
    StoreOnce(m_collected.datakey, datakey, datakey.empty(), "Provided datakey is empty.",
              !m_collected.datakey.empty(), "Datakey for the option is already set.");
    return *this;
}

IQelCommandOptionBuilder& QelCommandOptionBuilder::AddOptionRequirement(OptionRequirementEnum requirement)
{
    // Unknown serves as both the refused argument and the not-yet-set marker, matching the pack's
    // default.
    StoreOnce(m_collected.optionRequirement, requirement, requirement == OptionRequirementEnum::Unknown,
              "Cannot set the option requirement to 'Unknown'.",
              m_collected.optionRequirement != OptionRequirementEnum::Unknown,
              "Requirement already set for the option.");
    return *this;
}

IQelCommandOptionBuilder& QelCommandOptionBuilder::AddInputValueType(InputValueTypeEnum valueType)
{
    StoreOnce(m_collected.inputValueType, valueType, valueType == InputValueTypeEnum::Unknown,
              "Cannot set input value type as 'Unknown'.",
              m_collected.inputValueType != InputValueTypeEnum::Unknown,
              "Input value type is already set for the option.");
    return *this;
}

IQelCommandOptionBuilder& QelCommandOptionBuilder::AddValidator(const CommandOptionValidator& validator)
{
    // The validator's boolean test is used twice: an empty validator is refused, and a stored
    // non-empty one means it was already set.
    StoreOnce(m_collected.validator, validator, !validator, "Invalid validator passed.",
              static_cast<bool>(m_collected.validator), "Validator already set for the option.");
    return *this;
}

IQelCommandOptionBuilder& QelCommandOptionBuilder::DependsOn(const std::set<char>& flags)
{
    // An empty set is how "unset" is marked, so an empty set cannot be stored, and any second call
    // throws.
    StoreOnce(m_collected.flagDependencies, flags, flags.empty(), "Cannot add dependencies with empty flags.",
              !m_collected.flagDependencies.empty(), "Dependency on other flags are already set.");
    return *this;
}

IQelCommandOptionBuilder& QelCommandOptionBuilder::MutuallyExclusiveWith(const std::set<char>& flags)
{
    StoreOnce(m_collected.mutuallyExclusiveFlags, flags, flags.empty(),
              "Cannot add mutual exclusion with empty flags.", !m_collected.mutuallyExclusiveFlags.empty(),
              "Mutually exclusive flags are already set.");
    return *this;
}

IQelCommandOptionBuilder& QelCommandOptionBuilder::MarkSecret()
{
    // No once-only check: repeated calls just keep the flag true.
    m_collected.secret = true;
    return *this;
}

std::unique_ptr<IQelCommandOption> QelCommandOptionBuilder::Build()
{
    std::unique_ptr<IQelCommandOption> option;
    // If the factory throws, the next line is skipped. The collected parts stay, and calling their
    // setters again would throw "already set".
    m_optionFactory->Create(m_collected, option);
    // Restores every default, so each part reads as unset again.
    m_collected = QelCommandOptionConstructorParameterPack{};
    return option;
}
}  // namespace QelLibrary::IoHandler
