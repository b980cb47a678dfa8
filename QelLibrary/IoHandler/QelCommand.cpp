/*
 * Implements a declared command: the constructor checks the name, description and option list,
 * then the options against each other. Parse has an adapter from the factory turn the arguments
 * into raw texts per short flag; if a short-circuit flag is among them, only that entry is kept
 * and nothing else is checked, otherwise absent Boolean switches are set to false and every given
 * option is checked for emptiness, dependencies, exclusions and its validator. The TryGet
 * overloads convert the stored text on request and need Parse to have stored at least one value.
 * GetHelpMessage renders the declaration.
 */
#include "QelLibrary/IoHandler/QelCommand.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/StringUtilities/NumberConversion.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"

namespace QelLibrary::IoHandler
{
namespace
{
using StringUtilities::NumberConversionStatus;

std::string Flag(char shortFlag)
{
    return std::string(1, shortFlag);
}

// The default covers OptionalCliOptionalJson and Unknown alike.
const char* RequirementText(OptionRequirementEnum requirement)
{
    switch (requirement)
    {
        case OptionRequirementEnum::OptionalCliRequiredJson:
            return "Optional for CLI. Required for JSON.";
        case OptionRequirementEnum::RequiredCliOptionalJson:
            return "Required for CLI. Optional for JSON.";
        case OptionRequirementEnum::RequiredCliRequiredJson:
            return "Required for CLI. Required for JSON.";
        default:
            return "Optional for CLI. Optional for JSON.";
    }
}

// The default covers String and any type not listed.
const char* ValueTypeText(InputValueTypeEnum valueType)
{
    switch (valueType)
    {
        case InputValueTypeEnum::Integer:
            return "Integer";
        case InputValueTypeEnum::Unsigned:
            return "Unsigned";
        case InputValueTypeEnum::Boolean:
            return "Boolean";
        case InputValueTypeEnum::Double:
            return "Double";
        default:
            return "String";
    }
}

std::string FlagList(const char* heading, const std::set<char>& flags)
{
    std::string text = heading;
    for (const char flag : flags)
    {
        // Every flag gets a comma, the last one too: {'a','b'} gives " -a, -b,".
        text += " -" + Flag(flag) + ",";
    }
    return text;
}

std::string HelpBlock(const IQelCommandOption& option)
{
    std::string block = "\nFlags: -" + Flag(option.GetShortFlag());
    if (!option.GetLongFlag().empty())
    {
        block += ", --" + option.GetLongFlag();
    }
    if (!option.GetDatakey().empty())
    {
        block += "\nDatakey: ";
        // Elements are joined with leading slashes: {"Monitor","OutputFormat"} gives
        // "/Monitor/OutputFormat".
        for (const auto& element : option.GetDatakey())
        {
            block += "/" + element;
        }
    }
    block += "\nDescription: " + option.GetDescription();
    block += std::string("\nRequirement: ") + RequirementText(option.GetOptionRequirement());
    block += std::string("\nInput Type: ") + ValueTypeText(option.GetValueType());
    if (!option.GetFlagDependencies().empty())
    {
        block += FlagList("\nDepends On:", option.GetFlagDependencies());
    }
    if (!option.GetMutuallyExclusiveFlags().empty())
    {
        block += FlagList("\nMutually Exclusive With:", option.GetMutuallyExclusiveFlags());
    }
    return block + "\n";
}

// Reports a failed number reading with the getter's messages; the conversion's name ends each message.
void ThrowOnFailedConversion(NumberConversionStatus status, const std::string& noNumberMessage,
                             char shortFlag, const char* conversion)
{
    // The conversion's name follows the flag with no separator; a Converted status returns without
    // a throw.
    if (status == NumberConversionStatus::NoNumber)
    {
        throw XInvalidTestInputError(noNumberMessage + Flag(shortFlag) + conversion);
    }
    if (status == NumberConversionStatus::OutOfRange)
    {
        throw XInvalidTestInputError("Value out-of-range for option short-flag: " + Flag(shortFlag) +
                                     conversion);
    }
}
}  // namespace

QelCommand::QelCommand(const std::string& name, const std::string& description,
                       CommandOptionList&& commandOptions, std::set<char>&& shortCircuitFlags,
                       std::shared_ptr<IInputParserAdapterFactory> adapterFactory)
    : m_name(name),
      m_description(description),
      m_commandOptions(std::move(commandOptions)),
      m_shortCircuitFlags(std::move(shortCircuitFlags)),
      m_adapterFactory(std::move(adapterFactory))
{
    // Both checks run here, so any QelCommand that exists has a consistent declaration.
    CheckDeclaration();
    CheckOptions();
}

void QelCommand::CheckDeclaration() const
{
    QelLibrary::EnsureNotNull(m_adapterFactory, "Input parser adapter factory cannot be null.");
    if (m_name.empty())
    {
        throw XBrokenInvariantsError("Name of the command has not been set.");
    }
    if (m_description.empty())
    {
        throw XBrokenInvariantsError("Description has not been set for the command: " + m_name);
    }
    if (m_commandOptions.empty())
    {
        throw XBrokenInvariantsError("No option has been set for the command.");
    }
}

void QelCommand::CheckOptions() const
{
    std::set<char> shortFlags;
    std::set<std::string> longFlags;
    std::set<std::string> datakeyEnds;
    const std::string forCommand = "for the command: " + m_name;
    for (const auto& option : m_commandOptions)
    {
        if (!option)
        {
            throw XBrokenInvariantsError("Command option cannot be null " + forCommand);
        }
        // insert reports false when the flag was already in the set.
        if (!shortFlags.insert(option->GetShortFlag()).second)
        {
            throw XBrokenInvariantsError("Duplicate short flag found: " + Flag(option->GetShortFlag()) +
                                         forCommand);
        }
        // Empty long flags are compared like any other, so two options without a long flag
        // collide.
        if (!longFlags.insert(option->GetLongFlag()).second)
        {
            throw XBrokenInvariantsError("Duplicate long flag found: " + option->GetLongFlag() + forCommand);
        }
        const auto& datakey = option->GetDatakey();
        // Only the datakey's last element must be unique: {"A","X"} and {"B","X"} collide although
        // their parents differ.
        if (!datakey.empty() && !datakeyEnds.insert(datakey.back()).second)
        {
            throw XBrokenInvariantsError("Duplicate datakey found: " + datakey.back() + forCommand);
        }
        std::string shortCircuitDependencies;
        // set_intersection needs sorted input, which std::set iteration gives; each shared flag is
        // appended as one character, so dependencies {'h','v'} against short-circuit flags {'h'}
        // give "h".
        std::set_intersection(option->GetFlagDependencies().begin(), option->GetFlagDependencies().end(),
                              m_shortCircuitFlags.begin(), m_shortCircuitFlags.end(),
                              std::back_inserter(shortCircuitDependencies));
        if (!shortCircuitDependencies.empty())
        {
            throw XBrokenInvariantsError(option->GetLongFlag() + " uses short-circuiting flags: " +
                                         shortCircuitDependencies + " as dependencies.");
        }
    }
}

void QelCommand::Parse(int argc, const char* const* argv)
{
    std::shared_ptr<IInputParserAdapter> adapter;
    // The factory receives argc and hands the adapter back through the out parameter, so a null
    // result must be caught next.
    m_adapterFactory->Create(argc, adapter);
    QelLibrary::EnsureNotNull(adapter, "Could not create an input parser.");
    // Each Parse replaces all values of an earlier one.
    m_parsedValues = adapter->Parse(argc, argv, m_commandOptions);
    // A short-circuit flag skips defaults and all checks, so no dependency, exclusion or validator
    // can reject it.
    if (ApplyShortCircuit())
    {
        return;
    }
    // Boolean defaults are added only when there is more than one argument; with argc of 1 or
    // less, absent switches stay absent and TryGet returns false for them.
    const auto defaultedFlags = argc > 1 ? AddBooleanDefaults() : std::set<char>{};
    for (const auto& option : m_commandOptions)
    {
        CheckGivenOption(*option, defaultedFlags);
    }
}

bool QelCommand::ApplyShortCircuit()
{
    // The set is walked in ascending character order and the first flag found wins: with both 'V'
    // and 'h' given, 'V' (0x56) comes before 'h' (0x68).
    for (const char flag : m_shortCircuitFlags)
    {
        const auto found = m_parsedValues.find(flag);
        if (found != m_parsedValues.end())
        {
            // Every other value is discarded, so TryGet for any other flag then returns false.
            ParsedOptionValues onlyShortCircuit{*found};
            m_parsedValues = std::move(onlyShortCircuit);
            return true;
        }
    }
    return false;
}

// A switch missing from the command line is off. Returns the flags that received this default: they were not
// given, so they neither satisfy a dependency nor violate an exclusion, and their own rules do not apply.
std::set<char> QelCommand::AddBooleanDefaults()
{
    std::set<char> defaultedFlags;
    for (const auto& option : m_commandOptions)
    {
        // emplace keeps a value that was given, so a flag counts as defaulted only when the false
        // was actually inserted.
        if (option->GetValueType() == InputValueTypeEnum::Boolean &&
            m_parsedValues.emplace(option->GetShortFlag(), "false").second)
        {
            defaultedFlags.insert(option->GetShortFlag());
        }
    }
    return defaultedFlags;
}

void QelCommand::CheckGivenOption(const IQelCommandOption& option, const std::set<char>& defaultedFlags) const
{
    const char flag = option.GetShortFlag();
    const std::string* value = FindValue(flag);
    // An option not given, or given only by default, has nothing to check.
    if (value == nullptr || defaultedFlags.count(flag) != 0)
    {
        return;
    }
    // A flag present with an empty value counts as missing.
    if (value->empty())
    {
        throw XInvalidTestInputError("Expected option(-" + Flag(flag) + ") is not provided.");
    }
    // A dependency on an absent switch fails even though its default false is stored, since
    // defaulted flags do not count as given.
    const auto isGiven = [&](char other)
    {
        const std::string* otherValue = FindValue(other);
        return otherValue != nullptr && !otherValue->empty() && defaultedFlags.count(other) == 0;
    };
    for (const char dependency : option.GetFlagDependencies())
    {
        if (!isGiven(dependency))
        {
            throw XInvalidTestInputError("Dependency option(-" + Flag(dependency) + ") for option(-" +
                                         Flag(flag) + ") is not provided.");
        }
    }
    for (const char excluded : option.GetMutuallyExclusiveFlags())
    {
        if (isGiven(excluded))
        {
            throw XInvalidTestInputError("Unexpected option(-" + Flag(excluded) + ") with option(-" +
                                         Flag(flag) + ") is provided.");
        }
    }
    const auto validator = option.GetValidator();
    // The validator runs last and only when one is set; it may also throw its own error instead of
    // returning false.
    if (validator && !validator(*value))
    {
        throw XInvalidTestInputError("Incorrect input provided for option: -" + Flag(flag) +
                                     ". Input validation failed for value: " + *value);
    }
}

const std::string* QelCommand::FindParsedValue(char shortFlag) const
{
    // An empty map means Parse has not run, or ran without storing any value; either way every
    // TryGet throws.
    if (m_parsedValues.empty())
    {
        throw XInvalidTestInputError("Input has not been parsed yet.");
    }
    return FindValue(shortFlag);
}

const std::string* QelCommand::FindValue(char shortFlag) const
{
    const auto found = m_parsedValues.find(shortFlag);
    // The pointer stays valid only until the next Parse replaces the map.
    return found == m_parsedValues.end() ? nullptr : &found->second;
}

bool QelCommand::TryGet(char shortFlag, std::string& value) const
{
    const std::string* text = FindParsedValue(shortFlag);
    if (text == nullptr)
    {
        return false;
    }
    value = *text;
    return true;
}

bool QelCommand::TryGet(char shortFlag, bool& value) const
{
    const std::string* text = FindParsedValue(shortFlag);
    if (text == nullptr)
    {
        return false;
    }
    // Compared case-insensitively: "TRUE" and "False" are read, while "1" or "yes" throw.
    const std::string lowered = StringUtilities::ToLowerCopy(*text);
    if (lowered != "true" && lowered != "false")
    {
        throw XInvalidTestInputError("Non-boolean input provided for the option with short-flag: " +
                                     Flag(shortFlag));
    }
    value = lowered == "true";
    return true;
}

bool QelCommand::TryGet(char shortFlag, int64_t& value) const
{
    const std::string* text = FindParsedValue(shortFlag);
    if (text == nullptr)
    {
        return false;
    }
    // Throws for NoNumber and OutOfRange; any other status falls through to true.
    ThrowOnFailedConversion(StringUtilities::ConvertToSigned64(*text, value),
                            "Value could not be converted to an integer for option short-flag: ", shortFlag,
                            "stoll");
    return true;
}

bool QelCommand::TryGet(char shortFlag, uint64_t& value) const
{
    const std::string* text = FindParsedValue(shortFlag);
    if (text == nullptr)
    {
        return false;
    }
    ThrowOnFailedConversion(
        StringUtilities::ConvertToUnsigned64(*text, value),
        "Value could not be converted to an unsigned integer for option short-flag: ", shortFlag, "stoull");
    return true;
}

bool QelCommand::TryGet(char shortFlag, double& value) const
{
    const std::string* text = FindParsedValue(shortFlag);
    if (text == nullptr)
    {
        return false;
    }
    ThrowOnFailedConversion(StringUtilities::ConvertToDouble(*text, value),
                            "Value could not be converted to a double for option short-flag: ", shortFlag,
                            "stod");
    return true;
}

std::string QelCommand::GetHelpMessage() const
{
    // Each option block starts and ends with a line feed, so blocks are separated by a blank line.
    std::string help = "\nCommand Name: " + m_name + "\n" + "Command Description: " + m_description + "\n";
    for (const auto& option : m_commandOptions)
    {
        help += HelpBlock(*option);
    }
    return help;
}
}  // namespace QelLibrary::IoHandler
