#include "QelLibrary/IoHandler/CliInputParserAdapter.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <climits>

#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Process/MonitorProcess.h"

namespace QelLibrary::IoHandler
{
namespace
{
bool TakesValue(const IQelCommandOption& option)
{
    return option.GetValueType() != InputValueTypeEnum::Boolean;
}

// The inputs getopt_long needs, derived from the option declarations; the long names point into the options.
struct GetoptTables
{
    std::string shortOptions;
    std::vector<struct option> longOptions;
    std::array<bool, UCHAR_MAX + 1> isFlag{};
    std::array<bool, UCHAR_MAX + 1> takesValue{};
    std::array<bool, UCHAR_MAX + 1> isSecret{};
};

GetoptTables BuildGetoptTables(const CommandOptionList& options)
{
    GetoptTables tables;
    for (const auto& option : options)
    {
        const char flag = option->GetShortFlag();
        const auto index = static_cast<unsigned char>(flag);
        tables.shortOptions += flag;
        if (TakesValue(*option))
        {
            tables.shortOptions += ':';
        }
        tables.longOptions.push_back({option->GetLongFlag().c_str(),
                                      TakesValue(*option) ? required_argument : no_argument, nullptr, flag});
        tables.isFlag[index] = true;
        tables.takesValue[index] = TakesValue(*option);
        tables.isSecret[index] = option->IsSecret();
    }
    tables.longOptions.push_back({nullptr, 0, nullptr, 0});
    return tables;
}

// Options required on the command line start out empty so that the command reports them when they are
// missing.
ParsedOptionValues PlaceholdersForRequiredOptions(const CommandOptionList& options)
{
    ParsedOptionValues values;
    for (const auto& option : options)
    {
        if (IsRequiredForCli(option->GetOptionRequirement()))
        {
            values[option->GetShortFlag()] = "";
        }
    }
    return values;
}

// getopt_long may permute the argument vector; it works on a copy so that the caller's array stays untouched
// (and may live in read-only memory).
std::vector<char*> CopyArguments(int argc, const char* const* argv)
{
    if (argv == nullptr)
    {
        throw XInvalidTestInputError("argv provided is null.");
    }
    const int count = std::max(argc, 0);
    std::vector<char*> arguments;
    arguments.reserve(static_cast<std::size_t>(count) + 1);
    for (int index = 0; index < count; ++index)
    {
        if (argv[index] == nullptr)
        {
            throw XInvalidTestInputError("argv provided is null.");
        }
        arguments.push_back(const_cast<char*>(argv[index]));
    }
    arguments.push_back(nullptr);
    return arguments;
}

[[noreturn]] void ThrowUnknownFlag(const std::vector<char*>& arguments)
{
    // An unmatched long option leaves optopt at 0: the offending argument itself names it.
    // A long option's value ("--pasword=...") is left out: it may be a secret.
    const std::string argument = arguments[static_cast<std::size_t>(optind - 1)];
    const std::string flag =
        optopt != 0 ? std::string(1, static_cast<char>(optopt)) : argument.substr(0, argument.find('='));
    throw XInvalidTestInputError("Unknown flag provided: " + flag);
}
}  // namespace

ParsedOptionValues CliInputParserAdapter::Parse(int argc, const char* const* argv,
                                                const CommandOptionList& options)
{
    auto arguments = CopyArguments(argc, argv);
    const auto tables = BuildGetoptTables(options);
    auto values = PlaceholdersForRequiredOptions(options);

    // getopt_long keeps hidden state between calls (position inside a group of short flags among others);
    // glibc resets all of it only when optind is 0.
    opterr = 0;
    optind = 0;
    const int count = static_cast<int>(arguments.size()) - 1;
    int result = 0;
    while ((result = getopt_long(count, arguments.data(), tables.shortOptions.c_str(),
                                 tables.longOptions.data(), nullptr)) != -1)
    {
        const auto index = static_cast<unsigned char>(result);
        if (result < 0 || result > UCHAR_MAX || !tables.isFlag[index])
        {
            ThrowUnknownFlag(arguments);
        }
        const char flag = static_cast<char>(result);
        if (!tables.takesValue[index])
        {
            values[flag] = "true";
            continue;
        }
        if (optarg == nullptr)
        {
            throw XInvalidTestInputError("Option requires a value but none was provided.");
        }
        values[flag] = optarg;
        if (tables.isSecret[index])
        {
            // optarg points into the process's own argument, readable by any local user until overwritten.
            Process::WipeProcessArgumentFrom(optarg);
        }
    }
    return values;
}
}  // namespace QelLibrary::IoHandler
