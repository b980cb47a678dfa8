/*
 * Collects one command's options, short-circuit flags, name and description, checking each as it
 * arrives, then passes them to the injected command factory in Build. AddOption refuses a null
 * option, a short flag that is not a letter or digit, and a flag already taken.
 * AddShortCircuitOption first requires the OptionalCliOptionalJson requirement, then goes through
 * AddOption, so it gets the same flag checks. Build moves everything out and resets, so one
 * builder can declare several commands one after another.
 */
#include "QelLibrary/IoHandler/QelCommandBuilder.h"

#include <utility>

#include "QelLibrary/IoHandler/ShortFlag.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::IoHandler
{
QelCommandBuilder::QelCommandBuilder(std::shared_ptr<IQelCommandFactory> commandFactory)
    : m_commandFactory(std::move(commandFactory))
{
    // Build calls the factory without testing it, so it relies on this check.
    QelLibrary::EnsureNotNull(m_commandFactory, "Null command factory provided.");
}

IQelCommandBuilder& QelCommandBuilder::AddOption(std::unique_ptr<IQelCommandOption> option)
{
    QelLibrary::EnsureNotNull(option, "Command option cannot be added, it's null.");
    const char flag = option->GetShortFlag();
    if (!IsValidShortFlag(flag))
    {
        throw XBrokenInvariantsError("Short flag must be an alphanumeric character.");
    }
    // set::insert reports false in .second when the flag is already present. The flag is recorded
    // before the option is stored, and a duplicate throws before push_back, so a refused option
    // leaves the builder unchanged.
    if (!m_addedFlags.insert(flag).second)
    {
        throw XBrokenInvariantsError("Cannot add option. Option already added having short-flag: -" +
                                     std::string(1, flag));
    }
    m_commandOptions.push_back(std::move(option));
    return *this;
}

IQelCommandBuilder& QelCommandBuilder::AddShortCircuitOption(std::unique_ptr<IQelCommandOption> option)
{
    QelLibrary::EnsureNotNull(option, "Short circuit option cannot be added, it's null.");
    const char flag = option->GetShortFlag();
    // The requirement is checked before AddOption, so a refused short-circuit option is never
    // added.
    if (option->GetOptionRequirement() != OptionRequirementEnum::OptionalCliOptionalJson)
    {
        throw XBrokenInvariantsError("Short circuit option not marked optional: -" + std::string(1, flag));
    }
    AddOption(std::move(option));
    // This runs only after AddOption succeeded, which keeps m_shortCircuitFlags a subset of
    // m_addedFlags.
    m_shortCircuitFlags.insert(flag);
    return *this;
}

IQelCommandBuilder& QelCommandBuilder::AddCommandDetails(const std::string& name,
                                                         const std::string& description)
{
    if (name.empty() || description.empty())
    {
        throw XBrokenInvariantsError("Command name or description provided is empty.");
    }
    // The details can be set only once: a second call throws, even with identical values.
    if (!m_name.empty() || !m_description.empty())
    {
        throw XBrokenInvariantsError("Command name and description already set.");
    }
    m_name = name;
    m_description = description;
    return *this;
}

std::unique_ptr<IQelCommand> QelCommandBuilder::Build()
{
    auto commandOptions = std::move(m_commandOptions);
    auto shortCircuitFlags = std::move(m_shortCircuitFlags);
    const auto name = std::move(m_name);
    const auto description = std::move(m_description);
    // The options are consumed either way, so the builder starts afresh even when the declaration is refused.
    Reset();
    std::unique_ptr<IQelCommand> command;
    // The factory fills `command` through the out-parameter. Build does not check that details
    // were set, so empty names reach the factory.
    m_commandFactory->Create(name, description, std::move(commandOptions), std::move(shortCircuitFlags),
                             command);
    return command;
}

void QelCommandBuilder::Reset()
{
    // Clearing m_addedFlags lets the next command reuse flags taken by the previous one.
    m_addedFlags.clear();
    m_name.clear();
    m_description.clear();
    m_commandOptions.clear();
    m_shortCircuitFlags.clear();
}
}  // namespace QelLibrary::IoHandler
