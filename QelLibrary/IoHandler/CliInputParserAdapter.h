#pragma once

#include "QelLibrary/IoHandler/IInputParserAdapter.h"

namespace QelLibrary::IoHandler
{
// Reads options from the command line with getopt_long: -x / --long-flag, a Boolean option is a switch
// (stored as "true"), every other type takes a value.
class CliInputParserAdapter : public IInputParserAdapter
{
public:
    ParsedOptionValues Parse(int argc, const char* const* argv, const CommandOptionList& options) override;
};
}  // namespace QelLibrary::IoHandler
