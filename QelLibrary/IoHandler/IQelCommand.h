#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "QelLibrary/IoHandler/IInputParserAdapter.h"

namespace QelLibrary::IoHandler
{
// A program's complete input declaration. Parse() reads the run's input and applies the cross-option rules;
// the typed getters then hand out the values (false when the option was not given).
class IQelCommand
{
public:
    virtual ~IQelCommand() = default;

    virtual void Parse(int argc, const char* const* argv) = 0;
    virtual bool TryGet(char shortFlag, bool& value) const = 0;
    virtual bool TryGet(char shortFlag, int64_t& value) const = 0;
    virtual bool TryGet(char shortFlag, uint64_t& value) const = 0;
    virtual bool TryGet(char shortFlag, double& value) const = 0;
    virtual bool TryGet(char shortFlag, std::string& value) const = 0;
    virtual std::string GetHelpMessage() const = 0;
    virtual const std::set<char>& GetShortCircuitCommandOptionFlags() const = 0;
    virtual const CommandOptionList& GetCommandOptions() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual const std::string& GetDescription() const = 0;
};
}  // namespace QelLibrary::IoHandler
