#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "QelLibrary/IoHandler/InputValueTypeEnum.h"
#include "QelLibrary/IoHandler/OptionRequirementEnum.h"

namespace QelLibrary::IoHandler
{
// Checks the text of a given value; returns false for a bad value or throws XInvalidTestInputError.
using CommandOptionValidator = std::function<bool(const std::string&)>;

// One declared input: its flags, its place in the JSON input, its type, requirement and cross-option rules.
class IQelCommandOption
{
public:
    virtual ~IQelCommandOption() = default;

    virtual const std::string& GetDescription() const = 0;
    virtual char GetShortFlag() const = 0;
    virtual const std::string& GetLongFlag() const = 0;
    virtual const std::vector<std::string>& GetDatakey() const = 0;
    virtual OptionRequirementEnum GetOptionRequirement() const = 0;
    virtual InputValueTypeEnum GetValueType() const = 0;
    virtual CommandOptionValidator GetValidator() const = 0;
    virtual const std::set<char>& GetFlagDependencies() const = 0;
    virtual const std::set<char>& GetMutuallyExclusiveFlags() const = 0;
    // A credential: the command-line parser overwrites its value in the process's arguments once read.
    virtual bool IsSecret() const = 0;
};
}  // namespace QelLibrary::IoHandler
