#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QelLibrary/IoHandler/IQelCommandOption.h"

namespace QelLibrary::IoHandler
{
using CommandOptionList = std::vector<std::unique_ptr<IQelCommandOption>>;
// Parsed input: the value text of each given option under its short flag.
using ParsedOptionValues = std::map<char, std::string>;

// Turns one form of program input (command line or JSON on standard input) into option values. An option that
// the input mode requires but that was not given is returned with an empty text, so that the command can
// report it.
class IInputParserAdapter
{
public:
    virtual ~IInputParserAdapter() = default;

    virtual ParsedOptionValues Parse(int argc, const char* const* argv, const CommandOptionList& options) = 0;
};
}  // namespace QelLibrary::IoHandler
