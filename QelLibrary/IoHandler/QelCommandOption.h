/*
 * Declares the concrete command option, whose getters return the fields copied from the parameter
 * pack, and the private checks its constructor runs in order.
 */
#pragma once

#include "QelLibrary/IoHandler/IQelCommandOption.h"
#include "QelLibrary/IoHandler/QelCommandOptionConstructorParameterPack.h"

namespace QelLibrary::IoHandler
{
// Immutable once constructed; the constructor rejects an inconsistent declaration with
// XBrokenInvariantsError.
class QelCommandOption : public IQelCommandOption
{
public:
    explicit QelCommandOption(const QelCommandOptionConstructorParameterPack& pack);

    const std::string& GetDescription() const override { return m_description; }
    char GetShortFlag() const override { return m_shortFlag; }
    const std::string& GetLongFlag() const override { return m_longFlag; }
    const std::vector<std::string>& GetDatakey() const override { return m_datakey; }
    OptionRequirementEnum GetOptionRequirement() const override { return m_optionRequirement; }
    InputValueTypeEnum GetValueType() const override { return m_inputValueType; }
    // Returns the validator by value, so each caller holds its own copy.
    CommandOptionValidator GetValidator() const override { return m_validator; }
    const std::set<char>& GetFlagDependencies() const override { return m_flagDependencies; }
    const std::set<char>& GetMutuallyExclusiveFlags() const override { return m_mutuallyExclusiveFlags; }
    bool IsSecret() const override { return m_secret; }

private:
    void CheckFlags() const;
    void CheckDeclaration() const;
    void CheckDependenciesAreNotExcluded() const;

    std::string m_description;
    OptionRequirementEnum m_optionRequirement;
    InputValueTypeEnum m_inputValueType;
    // A letter or digit once construction succeeded.
    char m_shortFlag;
    // Non-empty once construction succeeded.
    std::string m_longFlag;
    // May be empty unless IsRequiredForJson holds for m_optionRequirement.
    std::vector<std::string> m_datakey;
    // Shares no flag with m_mutuallyExclusiveFlags after construction.
    std::set<char> m_flagDependencies;
    CommandOptionValidator m_validator;
    std::set<char> m_mutuallyExclusiveFlags;
    // Set only through the parameter pack; the class itself never changes it.
    bool m_secret;
};
}  // namespace QelLibrary::IoHandler
