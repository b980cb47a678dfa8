/*
 * Builds the sample command from the library's option and command builders, wires the library's
 * real input parser adapter factory to a scripted standard input, and feeds a textual argument
 * list to a command's parser. BuildSampleCommand takes the adapter factory the command will parse
 * with, so a test usually passes MakeAdapterFactory's result, whose scripted handler supplies any
 * line read from standard input. ParseArguments then runs on the command that BuildSampleCommand
 * returned.
 */
#include "TestSupport/SampleCommandTable.h"

#include "QelLibrary/IoHandler/InclusiveRangeValidator.h"
#include "QelLibrary/IoHandler/InputParserAdapterFactory.h"
#include "QelLibrary/IoHandler/MaxDownloadsBytesValidator.h"
#include "QelLibrary/IoHandler/QelCommandBuilder.h"
#include "QelLibrary/IoHandler/QelCommandFactory.h"
#include "QelLibrary/IoHandler/QelCommandOptionBuilder.h"
#include "QelLibrary/IoHandler/QelCommandOptionFactory.h"
#include "QelLibrary/IoHandler/TimeoutValidator.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"

namespace TestSupport
{
using namespace QelLibrary::IoHandler;

std::unique_ptr<IQelCommand> BuildSampleCommand(std::shared_ptr<IInputParserAdapterFactory> adapterFactory)
{
    // One option builder serves every option below: each chain sets flags, datakey, requirement,
    // value type, description and any constraints, and Build() yields the option handed to
    // AddOption.
    QelCommandOptionBuilder option(std::make_shared<QelCommandOptionFactory>());
    // The by-value factory pointer is moved into the command factory, so this function keeps no
    // reference of its own to it.
    QelCommandBuilder command(std::make_shared<QelCommandFactory>(std::move(adapterFactory)));
    // The requirement most options share, named once to keep the chains short.
    constexpr auto kOptional = OptionRequirementEnum::OptionalCliOptionalJson;
    command.AddCommandDetails("Sample QEL", "Command of the input tests.");
    // The only option required on both the command line and in JSON.
    command.AddOption(option.AddFlags('u', "url")
                          .AddDatakey({"Capabilities", "test.url"})
                          .AddOptionRequirement(OptionRequirementEnum::RequiredCliRequiredJson)
                          .AddInputValueType(InputValueTypeEnum::String)
                          .AddDescription("Target URL.")
                          .Build());
    // Any type: the test ID is not restricted to one JSON value type.
    command.AddOption(option.AddFlags('i', "test-id")
                          .AddDatakey({"Capabilities", "test.id"})
                          .AddOptionRequirement(kOptional)
                          .AddInputValueType(InputValueTypeEnum::Any)
                          .AddDescription("Test ID.")
                          .Build());
    // TimeoutValidator checks the integer that this option parses.
    command.AddOption(option.AddFlags('t', "timeout")
                          .AddDatakey({"Capabilities", "max-time"})
                          .AddOptionRequirement(kOptional)
                          .AddInputValueType(InputValueTypeEnum::Integer)
                          .AddDescription("Timeout in seconds.")
                          .AddValidator(TimeoutValidator())
                          .Build());
    command.AddOption(option.AddFlags('c', "commands")
                          .AddDatakey({"Capabilities", "commands"})
                          .AddOptionRequirement(kOptional)
                          .AddInputValueType(InputValueTypeEnum::String)
                          .AddDescription("Commands.")
                          .Build());
    // The validator accepts 1 through 100 inclusive, and DependsOn({'c'}) ties this option to
    // --commands.
    command.AddOption(option.AddFlags('l', "max-length")
                          .AddDatakey({"Settings", "MaxLength"})
                          .AddOptionRequirement(kOptional)
                          .AddInputValueType(InputValueTypeEnum::Unsigned)
                          .AddDescription("Maximum command length.\n    Default: 10")
                          .AddValidator(InclusiveRangeValidator(1, 100))
                          .DependsOn({'c'})
                          .Build());
    // Optional on the command line but required in JSON, which is the reverse of --key below.
    command.AddOption(option.AddFlags('r', "ratio")
                          .AddDatakey({"Settings", "Ratio"})
                          .AddOptionRequirement(OptionRequirementEnum::OptionalCliRequiredJson)
                          .AddInputValueType(InputValueTypeEnum::Double)
                          .AddDescription("Ratio.")
                          .Build());
    // The exclusion names --ignore-limits by its short flag 'g', which is added next.
    command.AddOption(option.AddFlags('b', "max-bytes")
                          .AddDatakey({"Capabilities", "max-bytes"})
                          .AddOptionRequirement(kOptional)
                          .AddInputValueType(InputValueTypeEnum::Any)
                          .AddDescription("Download limit.")
                          .AddValidator(MaxDownloadsBytesValidator())
                          .MutuallyExclusiveWith({'g'})
                          .Build());
    command.AddOption(option.AddFlags('g', "ignore-limits")
                          .AddDatakey({"Capabilities", "ignore-limits"})
                          .AddOptionRequirement(kOptional)
                          .AddInputValueType(InputValueTypeEnum::Boolean)
                          .AddDescription("No download limit.")
                          .Build());
    // Same requirement as --ratio, but with a Boolean value.
    command.AddOption(option.AddFlags('d', "debug")
                          .AddDatakey({"Settings", "Debug"})
                          .AddOptionRequirement(OptionRequirementEnum::OptionalCliRequiredJson)
                          .AddInputValueType(InputValueTypeEnum::Boolean)
                          .AddDescription("Debug mode.")
                          .Build());
    // No datakey, so this value has no JSON path and comes from the command line only.
    command.AddOption(option.AddFlags('k', "key")
                          .AddOptionRequirement(OptionRequirementEnum::RequiredCliOptionalJson)
                          .AddInputValueType(InputValueTypeEnum::String)
                          .AddDescription("Key, command line only.")
                          .Build());
    // Also has no datakey; it depends on --debug through the 'd' flag.
    command.AddOption(option.AddFlags('x', "unsecured")
                          .AddOptionRequirement(kOptional)
                          .AddInputValueType(InputValueTypeEnum::Boolean)
                          .AddDescription("Unsecured mode.")
                          .DependsOn({'d'})
                          .Build());
    // Added through AddShortCircuitOption rather than AddOption, which puts help in the command's
    // separate short-circuit set.
    command.AddShortCircuitOption(option.AddFlags('h', "help")
                                      .AddOptionRequirement(kOptional)
                                      .AddInputValueType(InputValueTypeEnum::Boolean)
                                      .AddDescription("Print help message.")
                                      .Build());
    // The command is built only after every option has been added.
    return command.Build();
}

std::shared_ptr<IInputParserAdapterFactory> MakeAdapterFactory(
    std::shared_ptr<ScriptedStdinInputHandler> stdinHandler)
{
    // The real factory, combining the nlohmann JSON wrapper factory with a handler factory that
    // returns the shared scripted handler. The test keeps its own pointer to that handler and can
    // read requestedTimeouts or change the answer after parsing.
    return std::make_shared<InputParserAdapterFactory>(
        std::make_shared<QelLibrary::Serialization::NlohmannJsonWrapperFactory>(),
        std::make_shared<ScriptedStdinInputHandlerFactory>(std::move(stdinHandler)));
}

void ParseArguments(IQelCommand& command, std::vector<const char*> arguments)
{
    // argc is taken before the terminator is pushed, so the null entry is not counted, as with
    // main's argv[argc]. Example: {"qel", "-u", "x"} gives argc 3 and a 4-entry array.
    const int argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    // The strings pointed to must outlive this call; the vector itself is a local copy.
    command.Parse(argc, arguments.data());
}
}  // namespace TestSupport
