#pragma once

#include <memory>
#include <string>

#include "QelLibrary/IoHandler/IQelCommand.h"

namespace QelLibrary::IoHandler
{
// Collects a command's name, description and options in declaration order (the order of the help text and of
// all checks). Build() hands out the command and resets the builder.
class IQelCommandBuilder
{
public:
    virtual ~IQelCommandBuilder() = default;

    virtual IQelCommandBuilder& AddOption(std::unique_ptr<IQelCommandOption> option) = 0;
    // An option that, when given, ends all checks (help): Parse keeps only its value.
    virtual IQelCommandBuilder& AddShortCircuitOption(std::unique_ptr<IQelCommandOption> option) = 0;
    virtual IQelCommandBuilder& AddCommandDetails(const std::string& name,
                                                  const std::string& description) = 0;
    virtual std::unique_ptr<IQelCommand> Build() = 0;
};
}  // namespace QelLibrary::IoHandler
