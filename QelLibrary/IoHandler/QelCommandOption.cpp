/*
 * Validates an option's declaration in its constructor. The fields are copied from the parameter
 * pack, then checked in three steps: flags, declared parts, and dependency versus exclusion sets.
 * Any failure throws XBrokenInvariantsError, so a constructed option always passed all three.
 */
#include "QelLibrary/IoHandler/QelCommandOption.h"

#include <algorithm>
#include <iterator>

#include "QelLibrary/IoHandler/ShortFlag.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::IoHandler
{
QelCommandOption::QelCommandOption(const QelCommandOptionConstructorParameterPack& pack)
    : m_description(pack.description),
      m_optionRequirement(pack.optionRequirement),
      m_inputValueType(pack.inputValueType),
      m_shortFlag(pack.shortFlag),
      m_longFlag(pack.longFlag),
      m_datakey(pack.datakey),
      m_flagDependencies(pack.flagDependencies),
      m_validator(pack.validator),
      m_mutuallyExclusiveFlags(pack.mutuallyExclusiveFlags),
      m_secret(pack.secret)
{
    // CheckFlags runs first, so the later messages can quote m_longFlag, which is known to be
    // non-empty by then.
    CheckFlags();
    CheckDeclaration();
    CheckDependenciesAreNotExcluded();
}

void QelCommandOption::CheckFlags() const
{
    if (m_longFlag.empty())
    {
        // A valid short flag is quoted in the message; otherwise neither flag was given.
        if (IsValidShortFlag(m_shortFlag))
        {
            throw XBrokenInvariantsError("Long flag not set for the option: -" + std::string(1, m_shortFlag));
        }
        throw XBrokenInvariantsError("Both short and long flags are not set for the option.");
    }
    // A long flag alone is not enough: a letter or digit short flag is also required.
    if (!IsValidShortFlag(m_shortFlag))
    {
        throw XBrokenInvariantsError("Short flag is not set for the option: --" + m_longFlag);
    }
}

void QelCommandOption::CheckDeclaration() const
{
    if (m_description.empty())
    {
        throw XBrokenInvariantsError("Description not set for the option: --" + m_longFlag);
    }
    if (m_inputValueType == InputValueTypeEnum::Unknown)
    {
        throw XBrokenInvariantsError("Expected input value type is not set for the option: --" + m_longFlag);
    }
    if (m_optionRequirement == OptionRequirementEnum::Unknown)
    {
        throw XBrokenInvariantsError("Option requirement is not set for the option: --" + m_longFlag);
    }
    // A datakey is demanded only when IsRequiredForJson holds for the requirement; otherwise it
    // may stay empty.
    if (IsRequiredForJson(m_optionRequirement) && m_datakey.empty())
    {
        throw XBrokenInvariantsError("Datakey required but, not set for the option: --" + m_longFlag);
    }
}

void QelCommandOption::CheckDependenciesAreNotExcluded() const
{
    std::string intersection;
    // set_intersection needs sorted ranges, which std::set supplies. The common chars are
    // collected into a string for the message, e.g. dependencies {a,b} and exclusions {b,c} give
    // "b".
    std::set_intersection(m_flagDependencies.begin(), m_flagDependencies.end(),
                          m_mutuallyExclusiveFlags.begin(), m_mutuallyExclusiveFlags.end(),
                          std::back_inserter(intersection));
    if (!intersection.empty())
    {
        throw XBrokenInvariantsError(
            "Cannot have a flag as a dependency while being mutually exclusive with. Long Flag: --" +
            m_longFlag + ". Intersection: " + intersection);
    }
}
}  // namespace QelLibrary::IoHandler
