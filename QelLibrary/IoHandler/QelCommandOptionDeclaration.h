#pragma once

#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "QelLibrary/IoHandler/IQelCommandOption.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilder.h"
#include "QelLibrary/IoHandler/InputValueTypeEnum.h"
#include "QelLibrary/IoHandler/OptionRequirementEnum.h"

namespace QelLibrary::IoHandler
{
// One row of a monitor's option table, so that a table reads as data and is built by one function.
struct QelCommandOptionDeclaration
{
    char shortFlag = 0;
    std::string longFlag;
    std::vector<std::string> datakey;  // empty: the option exists on the command line only
    OptionRequirementEnum requirement = OptionRequirementEnum::Unknown;
    InputValueTypeEnum valueType = InputValueTypeEnum::Unknown;
    std::string description;
    CommandOptionValidator validator = {};
    std::set<char> dependencies = {};
    bool secret = false;
};

// An option group of a monitor's constants (ShortFlag, LongFlag, Description, Requirement, ValueType, and
// `Secret = true` for a credential) as a table row.
template <typename Option, typename = void>
struct IsSecretOption : std::false_type
{
};
template <typename Option>
struct IsSecretOption<Option, std::void_t<decltype(Option::Secret)>> : std::bool_constant<Option::Secret>
{
};

template <typename Option>
QelCommandOptionDeclaration Declare(std::vector<std::string> datakey, CommandOptionValidator validator = {},
                                    std::set<char> dependencies = {})
{
    return {Option::ShortFlag,    Option::LongFlag,        std::move(datakey),
            Option::Requirement,  Option::ValueType,       Option::Description,
            std::move(validator), std::move(dependencies), IsSecretOption<Option>::value};
}

std::unique_ptr<IQelCommandOption> BuildCommandOption(IQelCommandOptionBuilder& builder,
                                                      const QelCommandOptionDeclaration& declaration);
}  // namespace QelLibrary::IoHandler
