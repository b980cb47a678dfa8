/*
 * A plain bundle of every part of an option declaration, filled by the option builder and read by
 * the option's constructor. Each default marks its part as not given.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "QelLibrary/IoHandler/IQelCommandOption.h"

namespace QelLibrary::IoHandler
{
struct QelCommandOptionConstructorParameterPack
{
    std::string description;
    // Unknown means not given; the option builder refuses to store it.
    OptionRequirementEnum optionRequirement = OptionRequirementEnum::Unknown;
    InputValueTypeEnum inputValueType = InputValueTypeEnum::Unknown;
    // '\0' fails IsValidShortFlag, so it reads as unset.
    char shortFlag = '\0';
    std::string longFlag;
    std::vector<std::string> datakey;
    std::set<char> mutuallyExclusiveFlags;
    CommandOptionValidator validator;
    std::set<char> flagDependencies;
    // Stays false unless MarkSecret was called.
    bool secret = false;
};
}  // namespace QelLibrary::IoHandler
