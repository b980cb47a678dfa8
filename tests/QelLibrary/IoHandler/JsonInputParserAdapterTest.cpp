/*
 * Tests JsonInputParserAdapter, which reads one line through a stdin handler with a configured
 * timeout and parses it through an IJsonWrapper. For each option it follows the datakey path and
 * returns the value as text keyed by short flag. The helpers build options through
 * QelCommandOptionFactory and run one parse per call against a scripted stdin answer. The tests
 * cover conversion per value type, refusal of mismatched types, and placeholders for options whose
 * JSON requirement is Required. They also check that read, parse and extraction failures are
 * wrapped into XInvalidTestInputError, how the timeout is passed, and that non-positive timeouts
 * are rejected at construction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QelLibrary/IoHandler/JsonInputParserAdapter.h"
#include "QelLibrary/IoHandler/QelCommandOptionFactory.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapper.h"
#include "QelLibrary/Serialization/XJsonError.h"
#include "TestSupport/ScriptedStdin.h"
#include "TestSupport/ThrowsWithMessage.h"

using namespace QelLibrary::IoHandler;
using QelLibrary::Serialization::IJsonWrapper;
using QelLibrary::Serialization::NlohmannJsonWrapper;
using TestSupport::ScriptedStdinInputHandler;
using TestSupport::ThrowsWithMessage;

namespace
{
// The long flag is derived from the short one, for example 'v' gives "long-v", so options in one
// list never share a long flag.
std::unique_ptr<IQelCommandOption> MakeOption(
    char shortFlag, std::vector<std::string> datakey, InputValueTypeEnum valueType,
    OptionRequirementEnum requirement = OptionRequirementEnum::OptionalCliOptionalJson)
{
    QelCommandOptionConstructorParameterPack pack;
    pack.description = "Description.";
    pack.optionRequirement = requirement;
    pack.inputValueType = valueType;
    pack.shortFlag = shortFlag;
    pack.longFlag = std::string("long-") + shortFlag;
    pack.datakey = std::move(datakey);
    std::unique_ptr<IQelCommandOption> option;
    QelCommandOptionFactory().Create(pack, option);
    return option;
}

// The default datakey {"S","v"} matches the {"S":{"v":...}} wrapping that the value-type tests
// build around each JSON value.
CommandOptionList SingleOption(InputValueTypeEnum valueType, std::vector<std::string> datakey = {"S", "v"})
{
    CommandOptionList options;
    options.push_back(MakeOption('v', std::move(datakey), valueType));
    return options;
}

// Builds a fresh adapter per call with argc 1 and only a program name in argv. The wrapper can be
// swapped to inject document failures.
ParsedOptionValues ParseLine(const std::string& line, const CommandOptionList& options,
                             std::shared_ptr<IJsonWrapper> wrapper = std::make_shared<NlohmannJsonWrapper>())
{
    JsonInputParserAdapter adapter(std::move(wrapper), ScriptedStdinInputHandler::Answering(line), 5000);
    const char* argv[] = {"prog", nullptr};
    return adapter.Parse(1, argv, options);
}

::testing::AssertionResult FailsWith(const std::string& line, const CommandOptionList& options,
                                     const std::string& message)
{
    // Passes only when XInvalidTestInputError is thrown with the given message; the parsed values
    // are discarded.
    return ThrowsWithMessage<XInvalidTestInputError>([&] { ParseLine(line, options); }, message);
}

// A document whose every member claims to be a string but cannot be read, as a broken document would behave.
class UnreadableJsonWrapper : public NlohmannJsonWrapper
{
public:
    using NlohmannJsonWrapper::TryGet;
    // Every key lookup succeeds and returns another unreadable node, so any datakey path reaches a
    // leaf that reports being a string and then throws on GetAs.
    std::shared_ptr<const IJsonWrapper> TryGet(const std::string&) const override
    {
        return std::make_shared<UnreadableJsonWrapper>();
    }
    bool IsString() const override { return true; }
    void GetAs(std::string&) const override
    {
        throw QelLibrary::Serialization::XJsonError("Error in extracting value from node.", "broken");
    }
};
}  // namespace

// Any keeps a JSON string unquoted, so "\"10000\"" gives 10000, while objects are re-serialized
// with keys sorted: {"b":[1,2],"a":"x"} becomes {"a":"x","b":[1,2]}. Double keeps integers as
// written ("5" stays "5"), and Unsigned takes the full 64-bit maximum.
TEST(JsonInputParserAdapterTest, ConvertsEachValueTypeToText)
{
    const struct
    {
        InputValueTypeEnum valueType;
        const char* json;
        const char* text;
    } accepted[] = {
        {InputValueTypeEnum::Any, R"("10000")", "10000"},
        {InputValueTypeEnum::Any, "10000", "10000"},
        {InputValueTypeEnum::Any, "true", "true"},
        {InputValueTypeEnum::Any, R"({"b":[1,2],"a":"x"})", R"({"a":"x","b":[1,2]})"},
        {InputValueTypeEnum::Any, "null", "null"},
        {InputValueTypeEnum::Boolean, "true", "true"},
        {InputValueTypeEnum::Boolean, "false", "false"},
        {InputValueTypeEnum::Double, "5", "5"},
        {InputValueTypeEnum::Double, "-5", "-5"},
        {InputValueTypeEnum::Double, "5.5", "5.5"},
        {InputValueTypeEnum::Integer, "5", "5"},
        {InputValueTypeEnum::Integer, "-5", "-5"},
        {InputValueTypeEnum::String, R"("/d")", "/d"},
        {InputValueTypeEnum::String, R"("")", ""},
        {InputValueTypeEnum::Unsigned, "5", "5"},
        {InputValueTypeEnum::Unsigned, "18446744073709551615", "18446744073709551615"},
    };
    for (const auto& testCase : accepted)
    {
        // For example, json "true" produces the line {"S":{"v":true}}.
        const auto values =
            ParseLine(std::string(R"({"S":{"v":)") + testCase.json + "}}", SingleOption(testCase.valueType));
        EXPECT_EQ(values, (ParsedOptionValues{{'v', testCase.text}})) << testCase.json;
    }
}

// Nothing is coerced. The string "true" is no boolean and "5" as a string is no double, 5.0 fails
// Integer and Unsigned although it is whole, and null fails typed options even though Any accepts
// it.
TEST(JsonInputParserAdapterTest, RefusesValuesOfTheWrongType)
{
    const struct
    {
        InputValueTypeEnum valueType;
        const char* json;
        const char* message;
    } refused[] = {
        {InputValueTypeEnum::Boolean, R"("true")", "Input value of type boolean was expected."},
        {InputValueTypeEnum::Boolean, "null", "Input value of type boolean was expected."},
        {InputValueTypeEnum::Double, R"("5")", "Input value of type double was expected."},
        {InputValueTypeEnum::Integer, "5.0", "Input value of type integer was expected."},
        {InputValueTypeEnum::String, "5", "Input value of type string was expected."},
        {InputValueTypeEnum::String, "null", "Input value of type string was expected."},
        {InputValueTypeEnum::Unsigned, "-5", "Input value of type unsigned integer was expected."},
        {InputValueTypeEnum::Unsigned, "5.0", "Input value of type unsigned integer was expected."},
    };
    for (const auto& testCase : refused)
    {
        EXPECT_TRUE(FailsWith(std::string(R"({"S":{"v":)") + testCase.json + "}}",
                              SingleOption(testCase.valueType), testCase.message))
            << testCase.json;
    }
}

TEST(JsonInputParserAdapterTest, FollowsDatakeysAndLeavesPlaceholdersOnlyForRequiredOptions)
{
    // 'f' and '6' are OptionalCliRequiredJson and 'u' is RequiredCliRequiredJson, so these three
    // require JSON. 'i' and 'n' are optional in JSON, and 'k' has no datakey at all.
    CommandOptionList options;
    options.push_back(MakeOption('f', {"Settings", "DataDirectory"}, InputValueTypeEnum::String,
                                 OptionRequirementEnum::OptionalCliRequiredJson));
    options.push_back(MakeOption('u', {"Capabilities", "url"}, InputValueTypeEnum::String,
                                 OptionRequirementEnum::RequiredCliRequiredJson));
    options.push_back(MakeOption('6', {"Capabilities", "ipv6"}, InputValueTypeEnum::Boolean,
                                 OptionRequirementEnum::OptionalCliRequiredJson));
    options.push_back(MakeOption('i', {"Capabilities", "id"}, InputValueTypeEnum::Any));
    options.push_back(
        MakeOption('k', {}, InputValueTypeEnum::String, OptionRequirementEnum::RequiredCliOptionalJson));
    options.push_back(MakeOption('n', {"A", "B", "C"}, InputValueTypeEnum::Integer));

    // Capabilities and A are absent. The required-JSON options 'u' and '6' get empty-string
    // placeholders, while the optional 'i' and 'n' are left out. 'k' never appears, and the
    // unknown top-level key is ignored.
    EXPECT_EQ(ParseLine(R"({"Settings":{"DataDirectory":"/d"},"Unknown":1})", options),
              (ParsedOptionValues{{'f', "/d"}, {'u', ""}, {'6', ""}}));
    // An empty Settings object gives 'f' a placeholder. The string "7" under Any becomes 7, and
    // 'n' is found three levels deep.
    EXPECT_EQ(
        ParseLine(R"({"Settings":{},"Capabilities":{"url":"h","id":"7","ipv6":true},"A":{"B":{"C":-3}}})",
                  options),
        (ParsedOptionValues{{'f', ""}, {'u', "h"}, {'6', "true"}, {'i', "7"}, {'n', "-3"}}));
    // A non-object where a key must be looked up fails with that key's name: Settings is 5, so
    // DataDirectory cannot be found.
    EXPECT_TRUE(
        FailsWith(R"({"Settings":5})", options, "Error occurred when trying to lookup key: DataDirectory"));
    // B is an array, so looking up C fails. A top-level array fails with DataDirectory, the key of
    // the first option's path.
    EXPECT_TRUE(FailsWith(R"({"A":{"B":[1]}})", options, "Error occurred when trying to lookup key: C"));
    EXPECT_TRUE(FailsWith("[1]", options, "Error occurred when trying to lookup key: DataDirectory"));
}

TEST(JsonInputParserAdapterTest, WrapsInputAndDocumentFailures)
{
    const auto options = SingleOption(InputValueTypeEnum::String);
    // An empty line has its own message. A truncated document and trailing text after a complete
    // one ("{} x") both count as parse failures, so the whole line must be exactly one document.
    EXPECT_TRUE(FailsWith("", options, "Empty string provided when a serialized Json was required."));
    EXPECT_TRUE(
        FailsWith("{\"S\":", options, "Invalid JSON input provided. Failed to parse the input string."));
    EXPECT_TRUE(FailsWith("{} x", options, "Invalid JSON input provided. Failed to parse the input string."));

    // The stdin handler's failure text is appended after "Unable to read test input. ".
    JsonInputParserAdapter timedOut(
        std::make_shared<NlohmannJsonWrapper>(),
        ScriptedStdinInputHandler::Failing("Timed out while waiting for input from stdin."), 5000);
    const char* argv[] = {"prog", nullptr};
    EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>(
        [&] { timedOut.Parse(1, argv, options); },
        "Unable to read test input. Timed out while waiting for input from stdin."));

    // An extraction failure carries the XJsonError text, followed by its extra detail after
    // "[Extra]".
    EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>(
        [&] { ParseLine("{}", options, std::make_shared<UnreadableJsonWrapper>()); },
        "Invalid JSON test input provided via stdin. Error in extracting value from node.. [Extra] broken"));
}

TEST(JsonInputParserAdapterTest, AsksForTheConfiguredTimeLimitAndReplacesTheDocumentEachTime)
{
    auto stdinHandler = ScriptedStdinInputHandler::Answering(R"({"S":{"v":"first"}})");
    JsonInputParserAdapter adapter(std::make_shared<NlohmannJsonWrapper>(), stdinHandler, 1234);
    const auto options = SingleOption(InputValueTypeEnum::String);
    const char* argv[] = {"prog", nullptr};
    EXPECT_EQ(adapter.Parse(1, argv, options), (ParsedOptionValues{{'v', "first"}}));
    // Answer changes the reply for the next read. The second document lacks S, and the empty
    // result shows the first document's value does not carry over.
    stdinHandler->Answer(R"({"T":{}})");
    EXPECT_TRUE(adapter.Parse(1, argv, options).empty());
    // Each Parse performs its own read with the configured 1234.
    EXPECT_EQ(stdinHandler->requestedTimeouts, (std::vector<int64_t>{1234, 1234}));
}

TEST(JsonInputParserAdapterTest, RejectsNonPositiveTimeouts)
{
    const std::string prefix = "Could not create JsonInputParserAdapter object. ";
    const auto wrapper = std::make_shared<NlohmannJsonWrapper>();
    const auto stdinHandler = ScriptedStdinInputHandler::Answering("{}");
    // Construction alone must throw XBrokenInvariantsError; the message carries the class-name
    // prefix.
    const auto fails = [](auto&& action, const std::string& message)
    { return ThrowsWithMessage<QelLibrary::XBrokenInvariantsError>(action, message); };
    EXPECT_TRUE(fails([&] { JsonInputParserAdapter(wrapper, stdinHandler, 0); },
                      prefix + "Non-positive stdin timeout provided."));
    EXPECT_TRUE(fails([&] { JsonInputParserAdapter(wrapper, stdinHandler, -5); },
                      prefix + "Non-positive stdin timeout provided."));
}
