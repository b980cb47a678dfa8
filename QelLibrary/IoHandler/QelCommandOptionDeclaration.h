#pragma once

#include <memory>
#include <set>
#include <string>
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
};

std::unique_ptr<IQelCommandOption> BuildCommandOption(IQelCommandOptionBuilder& builder,
                                                      const QelCommandOptionDeclaration& declaration);
}  // namespace QelLibrary::IoHandler
