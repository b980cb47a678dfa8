/*
 * Tests that `QelCommand` refuses inconsistent declarations when it is constructed, that it
 * renders its help text exactly, and that the command builder enforces its own rules and empties
 * itself after each `Build`. `OptionDeclaration` supplies defaults, `MakeOption` turns one
 * declaration into an option through `QelCommandOptionFactory`, and `ConstructionError` runs the
 * constructor, returning either the `XBrokenInvariantsError` text or "<constructed>" so that both
 * outcomes compare as strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QelLibrary/IoHandler/QelCommand.h"
#include "QelLibrary/IoHandler/QelCommandBuilder.h"
#include "QelLibrary/IoHandler/QelCommandBuilderFactory.h"
#include "QelLibrary/IoHandler/QelCommandFactory.h"
#include "QelLibrary/IoHandler/QelCommandOptionFactory.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/SampleCommandTable.h"
#include "TestSupport/ScriptedStdin.h"
#include "TestSupport/ThrowsWithMessage.h"

using namespace QelLibrary::IoHandler;
using QelLibrary::XBrokenInvariantsError;
using TestSupport::MakeAdapterFactory;
using TestSupport::ThrowsWithMessage;

namespace
{
// Defaults describe an option that is optional in both CLI and JSON, takes a string, and has no
// datakey, dependencies or exclusions, so most declarations name only a short and a long flag.
struct OptionDeclaration
{
    char shortFlag;
    std::string longFlag;
    std::vector<std::string> datakey = {};
    OptionRequirementEnum requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    InputValueTypeEnum valueType = InputValueTypeEnum::String;
    std::set<char> dependencies = {};
    std::set<char> exclusions = {};
    std::string description = "Description.";
};

// Copies each declaration field into the factory's parameter pack; the factory fills the `option`
// out-parameter.
std::unique_ptr<IQelCommandOption> MakeOption(const OptionDeclaration& declaration)
{
    QelCommandOptionConstructorParameterPack pack;
    pack.description = declaration.description;
    pack.optionRequirement = declaration.requirement;
    pack.inputValueType = declaration.valueType;
    pack.shortFlag = declaration.shortFlag;
    pack.longFlag = declaration.longFlag;
    pack.datakey = declaration.datakey;
    pack.flagDependencies = declaration.dependencies;
    pack.mutuallyExclusiveFlags = declaration.exclusions;
    std::unique_ptr<IQelCommandOption> option;
    QelCommandOptionFactory().Create(pack, option);
    return option;
}

// Keeps declaration order, which the help text and `GetCommandOptions` follow.
CommandOptionList MakeOptions(const std::vector<OptionDeclaration>& declarations)
{
    CommandOptionList options;
    for (const auto& declaration : declarations)
    {
        options.push_back(MakeOption(declaration));
    }
    return options;
}

// Options and short-circuit flags are taken by value and moved into the constructor. Only
// `XBrokenInvariantsError` is caught, so any other exception escapes the test.
std::string ConstructionError(const std::string& name, const std::string& description,
                              CommandOptionList options, std::set<char> shortCircuitFlags = {})
{
    try
    {
        QelCommand command(name, description, std::move(options), std::move(shortCircuitFlags),
                           MakeAdapterFactory());
    }
    catch (const XBrokenInvariantsError& error)
    {
        return error.what();
    }
    return "<constructed>";
}

// Resets the adapter to null whatever integer it is given, so `Parse` has no parser to use.
class NoAdapterFactory : public IInputParserAdapterFactory
{
public:
    void Create(int, std::shared_ptr<IInputParserAdapter>& adapter) const override { adapter.reset(); }
};
}  // namespace

TEST(QelCommandTest, RejectsInconsistentDeclarations)
{
    const OptionDeclaration url{'u', "url", {"Capabilities", "url"}};
    EXPECT_EQ(ConstructionError("", "Desc.", MakeOptions({url})), "Name of the command has not been set.");
    EXPECT_EQ(ConstructionError("Cmd", "", MakeOptions({url})),
              "Description has not been set for the command: Cmd");
    EXPECT_EQ(ConstructionError("Cmd", "Desc.", {}), "No option has been set for the command.");

    CommandOptionList withNull = MakeOptions({url});
    withNull.push_back(nullptr);
    EXPECT_EQ(ConstructionError("Cmd", "Desc.", std::move(withNull)),
              "Command option cannot be null for the command: Cmd");
    // Duplicate messages join the flag and "for the command" without a space, such as "ufor".
    EXPECT_EQ(ConstructionError("Cmd", "Desc.", MakeOptions({url, {'u', "other"}})),
              "Duplicate short flag found: ufor the command: Cmd");
    EXPECT_EQ(ConstructionError("Cmd", "Desc.", MakeOptions({url, {'v', "url"}})),
              "Duplicate long flag found: urlfor the command: Cmd");
    // Datakeys clash when they end in the same name ("url") even under different parents.
    EXPECT_EQ(ConstructionError("Cmd", "Desc.", MakeOptions({url, {'v', "v", {"Settings", "url"}}})),
              "Duplicate datakey found: urlfor the command: Cmd");
    // Sharing a name in another position, with "url" first instead of last, is accepted.
    EXPECT_EQ(ConstructionError("Cmd", "Desc.", MakeOptions({url, {'v', "v", {"url", "Settings"}}})),
              "<constructed>");
}

// A dependency on a short-circuit flag is refused whichever option is declared first. The message
// lists only the short-circuit flag h, not the undeclared z. Without a short-circuit set, the same
// options construct.
TEST(QelCommandTest, RejectsDependenciesOnShortCircuitFlagsWhereverHelpIsDeclared)
{
    const OptionDeclaration help{
        'h', "help", {}, OptionRequirementEnum::OptionalCliOptionalJson, InputValueTypeEnum::Boolean};
    const OptionDeclaration dependent{
        'a',       "after", {}, OptionRequirementEnum::OptionalCliOptionalJson, InputValueTypeEnum::String,
        {'h', 'z'}};
    const std::string expected = "after uses short-circuiting flags: h as dependencies.";
    EXPECT_EQ(ConstructionError("Cmd", "Desc.", MakeOptions({help, dependent}), {'h'}), expected);
    EXPECT_EQ(ConstructionError("Cmd", "Desc.", MakeOptions({dependent, help}), {'h'}), expected);
    EXPECT_EQ(ConstructionError("Cmd", "Desc.", MakeOptions({dependent, help})), "<constructed>");
}

TEST(QelCommandTest, ParseFailsWithoutAnAdapter)
{
    // The adapter factory leaves the adapter null, so `Parse` fails before any argument is read.
    QelCommand command("Cmd", "Desc.", MakeOptions({{'u', "url"}}), {}, std::make_shared<NoAdapterFactory>());
    // argc is 3; the trailing null follows the usual argv convention.
    const char* argv[] = {"prog", "-u", "x", nullptr};
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>([&] { command.Parse(3, argv); },
                                                          "Could not create an input parser."));
}

TEST(QelCommandTest, ParseThatYieldsNothingLeavesGettersRefusing)
{
    // An empty JSON object yields no values; the command is built with an adapter factory that
    // answers "{}" on stdin.
    QelCommand command("Cmd", "Desc.", MakeOptions({{'i', "id", {"Capabilities", "id"}}}), {},
                       MakeAdapterFactory(TestSupport::ScriptedStdinInputHandler::Answering("{}")));
    TestSupport::ParseArguments(command, {"prog"});
    std::string id;
    // Although `Parse` returned, nothing was stored, so getters still refuse as if no parse had
    // happened.
    EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>([&] { command.TryGet('i', id); },
                                                          "Input has not been parsed yet."));
}

// The help text lists options in declaration order, one block each. A datakey is shown as a path
// with leading and joining slashes, and the Datakey line is left out when there is none. The Any
// value type prints as "String", and a description's newline and indentation are kept verbatim.
TEST(QelCommandTest, RendersTheHelpTextByteForByte)
{
    CommandOptionList options = MakeOptions({
        {'u',
         "url",
         {"Settings", "Url"},
         OptionRequirementEnum::RequiredCliRequiredJson,
         InputValueTypeEnum::String,
         {},
         {},
         "The URL.\n        Default: none"},
        {'l',
         "max-length",
         {"Settings", "MaxLength"},
         OptionRequirementEnum::OptionalCliRequiredJson,
         InputValueTypeEnum::Unsigned,
         {'u', 'c'},
         {'x', 'g'}},
        {'k', "key", {}, OptionRequirementEnum::RequiredCliOptionalJson, InputValueTypeEnum::Any},
        {'t', "timeout", {}, OptionRequirementEnum::OptionalCliOptionalJson, InputValueTypeEnum::Integer},
        {'r', "ratio", {}, OptionRequirementEnum::OptionalCliOptionalJson, InputValueTypeEnum::Double},
        {'h',
         "help",
         {},
         OptionRequirementEnum::OptionalCliOptionalJson,
         InputValueTypeEnum::Boolean,
         {},
         {},
         "Print help message."},
    });
    QelCommand command("Demo QEL", "Native CLI monitor for demos.", std::move(options), {'h'},
                       MakeAdapterFactory());
    EXPECT_EQ(command.GetHelpMessage(),
              "\nCommand Name: Demo QEL\n"
              "Command Description: Native CLI monitor for demos.\n"
              "\nFlags: -u, --url\nDatakey: /Settings/Url\nDescription: The URL.\n        Default: none\n"
              "Requirement: Required for CLI. Required for JSON.\nInput Type: String\n"
              "\nFlags: -l, --max-length\nDatakey: /Settings/MaxLength\nDescription: Description.\n"
              "Requirement: Optional for CLI. Required for JSON.\nInput Type: Unsigned\n"
              "Depends On: -c, -u,\nMutually Exclusive With: -g, -x,\n"
              "\nFlags: -k, --key\nDescription: Description.\n"
              "Requirement: Required for CLI. Optional for JSON.\nInput Type: String\n"
              "\nFlags: -t, --timeout\nDescription: Description.\n"
              "Requirement: Optional for CLI. Optional for JSON.\nInput Type: Integer\n"
              "\nFlags: -r, --ratio\nDescription: Description.\n"
              "Requirement: Optional for CLI. Optional for JSON.\nInput Type: Double\n"
              "\nFlags: -h, --help\nDescription: Print help message.\n"
              "Requirement: Optional for CLI. Optional for JSON.\nInput Type: Boolean\n");
    EXPECT_EQ(command.GetName(), "Demo QEL");
    EXPECT_EQ(command.GetDescription(), "Native CLI monitor for demos.");
    EXPECT_EQ(command.GetShortCircuitCommandOptionFlags(), std::set<char>{'h'});
    ASSERT_EQ(command.GetCommandOptions().size(), 6u);
    // Index 1 is the second declared option, l, confirming that order is preserved.
    EXPECT_EQ(command.GetCommandOptions()[1]->GetShortFlag(), 'l');
}

TEST(QelCommandBuilderTest, RejectsBadOptionsAndDetails)
{
    // The builder creates commands through a `QelCommandFactory` over the test adapters.
    QelCommandBuilder builder(std::make_shared<QelCommandFactory>(MakeAdapterFactory()));
    builder.AddOption(MakeOption({'u', "url"}));
    const auto fails = [](auto&& action, const char* message)
    { return ThrowsWithMessage<XBrokenInvariantsError>(action, message); };
    // After the u option is added, each refused call throws with the message shown.
    EXPECT_TRUE(fails([&] { builder.AddOption(nullptr); }, "Command option cannot be added, it's null."));
    EXPECT_TRUE(fails(
        [&] {
            builder.AddOption(MakeOption({'u', "other"}));
        },
        "Cannot add option. Option already added having short-flag: -u"));
    EXPECT_TRUE(fails([&] { builder.AddShortCircuitOption(nullptr); },
                      "Short circuit option cannot be added, it's null."));
    EXPECT_TRUE(fails(
        [&]
        {
            // A short-circuit option must be optional on the command line; RequiredCliOptionalJson
            // is refused.
            builder.AddShortCircuitOption(
                MakeOption({'h', "help", {}, OptionRequirementEnum::RequiredCliOptionalJson}));
        },
        "Short circuit option not marked optional: -h"));
    EXPECT_TRUE(fails(
        [&] {
            // Short-circuit options share the short-flag check with ordinary options, so u clashes
            // even with a different long flag.
            builder.AddShortCircuitOption(MakeOption({'u', "help"}));
        },
        "Cannot add option. Option already added having short-flag: -u"));
    EXPECT_TRUE(
        fails([&] { builder.AddCommandDetails("", "d"); }, "Command name or description provided is empty."));
    EXPECT_TRUE(
        fails([&] { builder.AddCommandDetails("n", ""); }, "Command name or description provided is empty."));
    // Details can be set only once per build.
    builder.AddCommandDetails("n", "d");
    EXPECT_TRUE(
        fails([&] { builder.AddCommandDetails("m", "e"); }, "Command name and description already set."));
}

TEST(QelCommandBuilderTest, StartsAfreshAfterEveryBuild)
{
    QelCommandBuilderFactory builderFactory(std::make_shared<QelCommandFactory>(MakeAdapterFactory()));
    std::shared_ptr<IQelCommandBuilder> builder;
    builderFactory.Create(builder);
    ASSERT_NE(builder, nullptr);

    // A refused declaration consumes its options as well.
    builder->AddOption(MakeOption({'u', "url"}));
    // `Build` without command details throws, and the builder drops the u option as well, so the
    // next chain can add u again without a duplicate error.
    EXPECT_THROW(builder->Build(), XBrokenInvariantsError);

    auto first = builder->AddCommandDetails("First", "One.")
                     .AddOption(MakeOption({'u', "url"}))
                     .AddShortCircuitOption(MakeOption({'h',
                                                        "help",
                                                        {},
                                                        OptionRequirementEnum::OptionalCliOptionalJson,
                                                        InputValueTypeEnum::Boolean}))
                     .Build();
    auto second = builder->AddCommandDetails("Second", "Two.").AddOption(MakeOption({'u', "url"})).Build();
    EXPECT_EQ(first->GetName(), "First");
    // The short-circuit option also counts among the command's options: u plus h makes 2.
    EXPECT_EQ(first->GetCommandOptions().size(), 2u);
    EXPECT_EQ(first->GetShortCircuitCommandOptionFlags(), std::set<char>{'h'});
    EXPECT_EQ(second->GetName(), "Second");
    EXPECT_EQ(second->GetCommandOptions().size(), 1u);
    // The second command has only its own option and no short-circuit flags, so nothing carried
    // over from the first build.
    EXPECT_TRUE(second->GetShortCircuitCommandOptionFlags().empty());
}
