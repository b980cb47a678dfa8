/*
 * Declares the factory that builds a command from its name, description, moved-in options and
 * short-circuit flags, and hands it back through an out parameter.
 */
#pragma once

#include <memory>
#include <set>
#include <string>

#include "QelLibrary/IoHandler/IQelCommand.h"

namespace QelLibrary::IoHandler
{
class IQelCommandFactory
{
public:
    virtual ~IQelCommandFactory() = default;

    virtual void Create(const std::string& name, const std::string& description,
                        CommandOptionList&& commandOptions, std::set<char>&& shortCircuitFlags,
                        std::unique_ptr<IQelCommand>& command) const = 0;
};
}  // namespace QelLibrary::IoHandler
