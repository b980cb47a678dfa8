/*
 * Declares QelCommand, an IQelCommand that checks its declaration when built and its input in
 * Parse, then answers TryGet from the raw texts it stored per short flag. Parse must come before
 * any TryGet, which throws while nothing is stored.
 */
#pragma once

#include <memory>
#include <set>
#include <string>

#include "QelLibrary/IoHandler/IInputParserAdapterFactory.h"
#include "QelLibrary/IoHandler/IQelCommand.h"

namespace QelLibrary::IoHandler
{
class QelCommand : public IQelCommand
{
public:
    // Rejects an inconsistent declaration (duplicate flags or datakeys, dependencies on short-circuit
    // options) with XBrokenInvariantsError.
    QelCommand(const std::string& name, const std::string& description, CommandOptionList&& commandOptions,
               std::set<char>&& shortCircuitFlags,
               std::shared_ptr<IInputParserAdapterFactory> adapterFactory);

    void Parse(int argc, const char* const* argv) override;
    bool TryGet(char shortFlag, bool& value) const override;
    bool TryGet(char shortFlag, int64_t& value) const override;
    bool TryGet(char shortFlag, uint64_t& value) const override;
    bool TryGet(char shortFlag, double& value) const override;
    bool TryGet(char shortFlag, std::string& value) const override;
    std::string GetHelpMessage() const override;
    // The set is ordered by character, and that order decides which short-circuit flag Parse keeps
    // when several are given.
    const std::set<char>& GetShortCircuitCommandOptionFlags() const override { return m_shortCircuitFlags; }
    const CommandOptionList& GetCommandOptions() const override { return m_commandOptions; }
    const std::string& GetName() const override { return m_name; }
    const std::string& GetDescription() const override { return m_description; }

private:
    void CheckDeclaration() const;
    void CheckOptions() const;
    bool ApplyShortCircuit();
    std::set<char> AddBooleanDefaults();
    void CheckGivenOption(const IQelCommandOption& option, const std::set<char>& defaultedFlags) const;
    const std::string* FindValue(char shortFlag) const;
    // Like FindValue, but throws while no value has been parsed.
    const std::string* FindParsedValue(char shortFlag) const;

    std::string m_name;
    std::string m_description;
    CommandOptionList m_commandOptions;
    std::set<char> m_shortCircuitFlags;
    std::shared_ptr<IInputParserAdapterFactory> m_adapterFactory;
    // Raw text per short flag: empty until Parse, a single entry after a short circuit, and
    // "false" for defaulted switches.
    ParsedOptionValues m_parsedValues;
};
}  // namespace QelLibrary::IoHandler
