/*
 * Tests the fluent QelCommandOptionBuilder: the checks on each setter's argument and on repeated
 * settings, its reset after a successful Build, and the state it keeps after a failed one. It also
 * tests the consistency checks QelCommandOptionFactory applies to a parameter pack (one failure
 * reported at a time, in a fixed order), the overlap check between dependencies and exclusions,
 * and the builder factory. MessageOf turns an XBrokenInvariantsError into its text, so each test
 * compares exact messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "QelLibrary/IoHandler/QelCommandOptionBuilder.h"
#include "QelLibrary/IoHandler/QelCommandOptionBuilderFactory.h"
#include "QelLibrary/IoHandler/QelCommandOptionFactory.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

using namespace QelLibrary::IoHandler;
using QelLibrary::XBrokenInvariantsError;

namespace
{
// Only XBrokenInvariantsError is caught, so any other exception escapes and fails the test. No
// throw returns the sentinel text.
std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const XBrokenInvariantsError& error)
    {
        return error.what();
    }
    return "<no XBrokenInvariantsError>";
}

// RequiredCliOptionalJson does not need a datakey, so this pack is valid without one.
QelCommandOptionConstructorParameterPack MakeValidPack(char shortFlag, const char* longFlag)
{
    QelCommandOptionConstructorParameterPack pack;
    pack.description = "Description.";
    pack.optionRequirement = OptionRequirementEnum::RequiredCliOptionalJson;
    pack.inputValueType = InputValueTypeEnum::String;
    pack.shortFlag = shortFlag;
    pack.longFlag = longFlag;
    return pack;
}

class QelCommandOptionBuilderTest : public ::testing::Test
{
protected:
    // A complete declaration except for the parts a test wants to vary.
    IQelCommandOptionBuilder& StartOption(char shortFlag = 'u', const char* longFlag = "url")
    {
        return builder.AddFlags(shortFlag, longFlag)
            .AddDescription("The URL.")
            .AddInputValueType(InputValueTypeEnum::String);
    }

    // One builder per test, so the tests also show how its state carries across calls.
    QelCommandOptionBuilder builder{std::make_shared<QelCommandOptionFactory>()};
};
}  // namespace

// Every setter is used once. The validator comes back as given, accepting "7" and refusing "8".
TEST_F(QelCommandOptionBuilderTest, BuildsAnOptionWithEveryDeclaredPart)
{
    auto option = builder.AddFlags('l', "max-length")
                      .AddDatakey({"Settings", "MaxLength"})
                      .AddOptionRequirement(OptionRequirementEnum::OptionalCliRequiredJson)
                      .AddInputValueType(InputValueTypeEnum::Unsigned)
                      .AddDescription("Line one.\n    Line two.")
                      .AddValidator([](const std::string& value) { return value == "7"; })
                      .DependsOn({'c'})
                      .MutuallyExclusiveWith({'x', 'y'})
                      .Build();
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->GetShortFlag(), 'l');
    EXPECT_EQ(option->GetLongFlag(), "max-length");
    EXPECT_EQ(option->GetDatakey(), (std::vector<std::string>{"Settings", "MaxLength"}));
    EXPECT_EQ(option->GetOptionRequirement(), OptionRequirementEnum::OptionalCliRequiredJson);
    EXPECT_EQ(option->GetValueType(), InputValueTypeEnum::Unsigned);
    EXPECT_EQ(option->GetDescription(), "Line one.\n    Line two.");
    EXPECT_EQ(option->GetFlagDependencies(), std::set<char>{'c'});
    EXPECT_EQ(option->GetMutuallyExclusiveFlags(), (std::set<char>{'x', 'y'}));
    const auto validator = option->GetValidator();
    ASSERT_TRUE(validator);
    EXPECT_TRUE(validator("7"));
    EXPECT_FALSE(validator("8"));
}

TEST_F(QelCommandOptionBuilderTest, ResetsAfterBuildSoOneBuilderServesAWholeTable)
{
    auto first = StartOption('u', "url")
                     .AddOptionRequirement(OptionRequirementEnum::RequiredCliRequiredJson)
                     .AddDatakey({"Capabilities", "url"})
                     .AddValidator([](const std::string&) { return true; })
                     .DependsOn({'a'})
                     .MutuallyExclusiveWith({'b'})
                     .Build();
    // AddFlags does not report "already set" here, and the second option has none of the first's
    // datakey, validator, dependencies or exclusions: a successful Build clears the builder.
    auto second = builder.AddFlags('d', "debug")
                      .AddDescription("Debug.")
                      .AddInputValueType(InputValueTypeEnum::Boolean)
                      .AddOptionRequirement(OptionRequirementEnum::OptionalCliOptionalJson)
                      .Build();
    EXPECT_EQ(first->GetShortFlag(), 'u');
    EXPECT_EQ(second->GetShortFlag(), 'd');
    EXPECT_TRUE(second->GetDatakey().empty());
    EXPECT_FALSE(second->GetValidator());
    EXPECT_TRUE(second->GetFlagDependencies().empty());
    EXPECT_TRUE(second->GetMutuallyExclusiveFlags().empty());
}

TEST_F(QelCommandOptionBuilderTest, FailedBuildKeepsWhatWasCollected)
{
    StartOption();
    // StartOption leaves the requirement unset, so Build fails. The collected flags and
    // description survive, and only the missing part needs adding.
    EXPECT_EQ(MessageOf([&] { builder.Build(); }), "Option requirement is not set for the option: --url");
    auto option = builder.AddOptionRequirement(OptionRequirementEnum::OptionalCliOptionalJson).Build();
    EXPECT_EQ(option->GetLongFlag(), "url");
    EXPECT_EQ(option->GetDescription(), "The URL.");
}

TEST_F(QelCommandOptionBuilderTest, RejectsBadArgumentsBeforeRepeatedSettings)
{
    // The builder is fully declared first, so each case either passes a bad argument or repeats a
    // setting.
    builder.AddFlags('u', "url")
        .AddDescription("d")
        .AddDatakey({"a"})
        .AddOptionRequirement(OptionRequirementEnum::OptionalCliOptionalJson)
        .AddInputValueType(InputValueTypeEnum::String)
        .AddValidator([](const std::string&) { return true; })
        .DependsOn({'a'})
        .MutuallyExclusiveWith({'b'});
    const struct
    {
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {[&] { builder.AddDescription(""); }, "Empty description provided for command option."},
        {[&] { builder.AddDescription("x"); }, "Description is already set."},
        {[&] { builder.AddFlags('h', ""); }, "Flags provided are empty. ShortFlag: 104. LongFlag: "},
        {[&] { builder.AddFlags('-', "help"); }, "Flags provided are empty. ShortFlag: 45. LongFlag: help"},
        {[&] { builder.AddFlags('h', "help"); }, "Flags are already set. ShortFlag: 117. LongFlag: url"},
        {[&] { builder.AddDatakey({}); }, "Provided datakey is empty."},
        {[&] { builder.AddDatakey({"b"}); }, "Datakey for the option is already set."},
        {[&] { builder.AddOptionRequirement(OptionRequirementEnum::Unknown); },
         "Cannot set the option requirement to 'Unknown'."},
        {[&] { builder.AddOptionRequirement(OptionRequirementEnum::RequiredCliRequiredJson); },
         "Requirement already set for the option."},
        {[&] { builder.AddInputValueType(InputValueTypeEnum::Unknown); },
         "Cannot set input value type as 'Unknown'."},
        {[&] { builder.AddInputValueType(InputValueTypeEnum::Integer); },
         "Input value type is already set for the option."},
        {[&] { builder.AddValidator(nullptr); }, "Invalid validator passed."},
        {[&] { builder.AddValidator([](const std::string&) { return false; }); },
         "Validator already set for the option."},
        {[&] { builder.DependsOn({}); }, "Cannot add dependencies with empty flags."},
        {[&] { builder.DependsOn({'c'}); }, "Dependency on other flags are already set."},
        {[&] { builder.MutuallyExclusiveWith({}); }, "Cannot add mutual exclusion with empty flags."},
        {[&] { builder.MutuallyExclusiveWith({'c'}); }, "Mutually exclusive flags are already set."},
    };
    // Every case throws, and the later "already set" messages show the full declaration is still
    // in place for each of them.
    for (const auto& testCase : cases)
    {
        EXPECT_EQ(MessageOf(testCase.action), testCase.message);
    }
}

TEST_F(QelCommandOptionBuilderTest, ShowsAnUnsetShortFlagAsCodeZero)
{
    QelCommandOptionBuilder fresh{std::make_shared<QelCommandOptionFactory>()};
    // An unset short flag shows as code 0.
    EXPECT_EQ(MessageOf([&] { fresh.AddFlags('\0', "x"); }),
              "Flags provided are empty. ShortFlag: 0. LongFlag: x");
}

TEST(QelCommandOptionTest, RejectsInconsistentDeclarationsWithTheFirstFailingCheck)
{
    const auto build = [](QelCommandOptionConstructorParameterPack pack)
    {
        return MessageOf(
            [&]
            {
                std::unique_ptr<IQelCommandOption> option;
                QelCommandOptionFactory().Create(pack, option);
            });
    };
    const auto valid = MakeValidPack('u', "url");
    EXPECT_EQ(build(valid), "<no XBrokenInvariantsError>");

    // The checks run in this order: long flag alone missing (named by its short flag), both flags
    // missing, short flag missing, then description.
    auto pack = valid;
    pack.longFlag.clear();
    EXPECT_EQ(build(pack), "Long flag not set for the option: -u");
    pack.shortFlag = '\0';
    // The description is also cleared here, yet the flag message comes first, which shows flags
    // are checked before the description.
    pack.description.clear();
    EXPECT_EQ(build(pack), "Both short and long flags are not set for the option.");
    pack.longFlag = "url";
    EXPECT_EQ(build(pack), "Short flag is not set for the option: --url");
    pack.shortFlag = 'u';
    EXPECT_EQ(build(pack), "Description not set for the option: --url");
    pack.description = "Url.";
    pack.inputValueType = InputValueTypeEnum::Unknown;
    // With both set to Unknown, the value type is reported first. A datakey is then demanded for
    // both RequiredJson variants.
    pack.optionRequirement = OptionRequirementEnum::Unknown;
    EXPECT_EQ(build(pack), "Expected input value type is not set for the option: --url");
    pack.inputValueType = InputValueTypeEnum::Any;
    EXPECT_EQ(build(pack), "Option requirement is not set for the option: --url");
    pack.optionRequirement = OptionRequirementEnum::RequiredCliRequiredJson;
    EXPECT_EQ(build(pack), "Datakey required but, not set for the option: --url");
    pack.optionRequirement = OptionRequirementEnum::OptionalCliRequiredJson;
    EXPECT_EQ(build(pack), "Datakey required but, not set for the option: --url");
    pack.datakey = {"Capabilities", "url"};
    EXPECT_EQ(build(pack), "<no XBrokenInvariantsError>");
}

TEST(QelCommandOptionTest, RejectsAFlagThatIsBothDependencyAndExclusion)
{
    QelCommandOptionBuilder builder{std::make_shared<QelCommandOptionFactory>()};
    const auto declare = [&]
    {
        builder.AddFlags('c', "commands")
            .AddDescription("Commands.")
            .AddInputValueType(InputValueTypeEnum::String)
            .AddOptionRequirement(OptionRequirementEnum::OptionalCliOptionalJson);
    };
    declare();
    // 'a' is both a dependency and an exclusion, so Build fails naming it.
    builder.DependsOn({'a'}).MutuallyExclusiveWith({'b', 'a'});
    EXPECT_EQ(
        MessageOf([&] { builder.Build(); }),
        "Cannot have a flag as a dependency while being mutually exclusive with. Long Flag: --commands. "
        "Intersection: a");

    QelCommandOptionBuilder other{std::make_shared<QelCommandOptionFactory>()};
    // The setters are called in a different order, yet the overlap is still found at Build and
    // listed sorted as "ab", though declared as {'b','a'} and {'z','a','b'}.
    other.AddFlags('c', "commands")
        .MutuallyExclusiveWith({'z', 'a', 'b'})
        .AddDescription("Commands.")
        .DependsOn({'b', 'a'})
        .AddInputValueType(InputValueTypeEnum::String)
        .AddOptionRequirement(OptionRequirementEnum::OptionalCliOptionalJson);
    EXPECT_EQ(
        MessageOf([&] { other.Build(); }),
        "Cannot have a flag as a dependency while being mutually exclusive with. Long Flag: --commands. "
        "Intersection: ab");
}

TEST(QelCommandOptionFactoriesTest, ShareTheOptionFactory)
{
    QelCommandOptionBuilderFactory factory(std::make_shared<QelCommandOptionFactory>());
    std::shared_ptr<IQelCommandOptionBuilder> first;
    std::shared_ptr<IQelCommandOptionBuilder> second;
    factory.Create(first);
    factory.Create(second);
    ASSERT_NE(first, nullptr);
    // Each Create gives a distinct builder with its own state: flags set on first do not make
    // second's AddFlags throw.
    EXPECT_NE(first, second);
    first->AddFlags('a', "a").AddDescription("A.");
    EXPECT_NO_THROW(second->AddFlags('a', "a"));

    std::unique_ptr<IQelCommandOption> option =
        first->AddInputValueType(InputValueTypeEnum::Boolean)
            .AddOptionRequirement(OptionRequirementEnum::OptionalCliOptionalJson)
            .Build();
    // Create replaces the option already held in the out pointer, so the short flag becomes 'b'.
    QelCommandOptionFactory().Create(MakeValidPack('b', "b"), option);
    EXPECT_EQ(option->GetShortFlag(), 'b');
}
