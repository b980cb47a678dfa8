/*
 * Tests the sample command's parsing from command-line arguments and from a scripted JSON line on
 * standard input, through the real input adapters. The fixture builds one command whose adapter
 * factory shares `m_stdin`. `ParseCli` supplies an argv with options, while `ParseJson` scripts
 * the stdin answer and parses with only the program name, so the values come from the JSON line.
 * Each test then reads results back through `TryGet`, either via the typed `Get` helper or the
 * presence check `Has`, and compares exact error messages for broken rules and failed conversions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "QelLibrary/IoHandler/QelCommand.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/SampleCommandTable.h"
#include "TestSupport/ScriptedStdin.h"
#include "TestSupport/ThrowsWithMessage.h"

using namespace QelLibrary::IoHandler;
using TestSupport::ParseArguments;
using TestSupport::ThrowsWithMessage;

namespace
{
// The sample command over the real adapters; JSON "standard input" is a scripted line.
class QelCommandParseTest : public ::testing::Test
{
protected:
    // Takes the vector by value, so putting "prog" in front never changes the caller's list, such
    // as the const `kMinimalCli`. The options then start at argv[1], as they would in a real
    // invocation.
    void ParseCli(std::vector<const char*> arguments)
    {
        arguments.insert(arguments.begin(), "prog");
        ParseArguments(*m_command, arguments);
    }

    void ParseJson(const std::string& line)
    {
        // The scripted handler is the one inside the command's adapter factory, so this line is
        // what the command reads when argv holds nothing but the program name.
        m_stdin->Answer(line);
        ParseArguments(*m_command, {"prog"});
    }

    // Passes only when the action throws `XInvalidTestInputError` carrying the given message; any
    // other outcome yields a failed `AssertionResult` that the caller wraps in `EXPECT_TRUE`.
    template <typename Action>
    ::testing::AssertionResult FailsWith(Action&& action, const std::string& message)
    {
        return ThrowsWithMessage<XInvalidTestInputError>(action, message);
    }

    template <typename Value>
    Value Get(char flag)
    {
        // Value-initialised, so an absent flag yields 0, an empty string or false, and the
        // preceding `EXPECT_TRUE` records the failure with the flag printed.
        Value value{};
        EXPECT_TRUE(m_command->TryGet(flag, value)) << flag;
        return value;
    }

    // Reads into a string so that only presence is asked for, without the integer, double or
    // boolean conversions that the typed getters can refuse.
    bool Has(char flag)
    {
        std::string value;
        return m_command->TryGet(flag, value);
    }

    // Declared before `m_command` because members are initialised in declaration order, and the
    // command's adapter factory is built from this handler.
    std::shared_ptr<TestSupport::ScriptedStdinInputHandler> m_stdin =
        TestSupport::ScriptedStdinInputHandler::Answering("");
    std::unique_ptr<IQelCommand> m_command =
        TestSupport::BuildSampleCommand(TestSupport::MakeAdapterFactory(m_stdin));
};

// The smallest argument list that satisfies the two required options, -u and -k.
const std::vector<const char*> kMinimalCli = {"-u", "ftp://h/f", "-k", "key"};
}  // namespace

TEST_F(QelCommandParseTest, CommandLineValuesReachTheTypedGetters)
{
    // Mixes short flags with both long forms, "--key=K" and "--timeout 30", and gives -b a
    // non-numeric string to show that the string getter returns it as written.
    ParseCli({"-u", "ftp://h/f", "--key=K", "-i", "7", "--timeout", "30", "-c", "ls", "-l", "100", "-r",
              "0.25", "-b", "<Bytes.Invalid>", "-d", "-x"});
    EXPECT_EQ(Get<std::string>('u'), "ftp://h/f");
    EXPECT_EQ(Get<std::string>('k'), "K");
    EXPECT_EQ(Get<int64_t>('i'), 7);
    EXPECT_EQ(Get<int64_t>('t'), 30);
    EXPECT_EQ(Get<uint64_t>('l'), 100u);
    EXPECT_DOUBLE_EQ(Get<double>('r'), 0.25);
    EXPECT_EQ(Get<std::string>('b'), "<Bytes.Invalid>");
    EXPECT_TRUE(Get<bool>('d'));
    EXPECT_TRUE(Get<bool>('x'));
    // -h was not given, so it reads as false rather than as absent.
    EXPECT_FALSE(Get<bool>('h'));
}

// The missing switches g, d, x and h still answer `TryGet` with false, while the valued option -i
// reports that it is absent.
TEST_F(QelCommandParseTest, SwitchesMissingFromTheCommandLineReadAsFalse)
{
    ParseCli(kMinimalCli);
    EXPECT_FALSE(Get<bool>('g'));
    EXPECT_FALSE(Get<bool>('d'));
    EXPECT_FALSE(Get<bool>('x'));
    EXPECT_FALSE(Has('i'));
    EXPECT_FALSE(Get<bool>('h'));
}

TEST_F(QelCommandParseTest, ShortCircuitKeepsOnlyTheHelpRequest)
{
    // The -t value "abc" would fail validation, but once -h is seen only the help request is kept,
    // so no error is thrown.
    ParseCli({"-h", "-u", "x", "-t", "abc", "-l", "5"});
    EXPECT_TRUE(Get<bool>('h'));
    EXPECT_FALSE(Has('u'));
    EXPECT_FALSE(Has('t'));
    bool debug = true;
    // After a short circuit even the switch -d is absent rather than false, and `TryGet` leaves
    // `debug` at its prior true.
    EXPECT_FALSE(m_command->TryGet('d', debug));
    EXPECT_TRUE(debug);

    // The long form "--help" short-circuits the same way.
    ParseCli({"--help"});
    EXPECT_TRUE(Get<bool>('h'));
}

// Each case pairs an argument list with the exact message it must produce. An empty value for -u
// counts as not provided, and the non-numeric timeout message starts with the name of the failing
// conversion.
TEST_F(QelCommandParseTest, ReportsBrokenRulesWithTheirMessages)
{
    const struct
    {
        std::vector<const char*> arguments;
        const char* message;
    } cases[] = {
        {{"-k", "key"}, "Expected option(-u) is not provided."},
        {{"-u", "x"}, "Expected option(-k) is not provided."},
        {{"-u", "", "-k", "key"}, "Expected option(-u) is not provided."},
        {{"-u", "x", "-k", "key", "-l", "5"}, "Dependency option(-c) for option(-l) is not provided."},
        {{"-u", "x", "-k", "key", "-b", "10", "-g"}, "Unexpected option(-g) with option(-b) is provided."},
        {{"-u", "x", "-k", "key", "-x"}, "Dependency option(-d) for option(-x) is not provided."},
        {{"-u", "x", "-k", "key", "-t", "-5"},
         "Incorrect input provided for option: -t. Input validation failed for value: -5"},
        {{"-u", "x", "-k", "key", "-c", "ls", "-l", "101"},
         "Incorrect input provided for option: -l. Input validation failed for value: 101"},
        {{"-u", "x", "-k", "key", "-t", "soon"},
         "stoll. Invalid timeout: soon. Timeout must be a non-negative number (>=0)."},
        {{"-u", "x", "-k", "key", "-q"}, "Unknown flag provided: q"},
    };
    for (const auto& testCase : cases)
    {
        // Streams the expected message so a failing case can be identified in the output.
        EXPECT_TRUE(FailsWith([&] { ParseCli(testCase.arguments); }, testCase.message)) << testCase.message;
    }
}

// Counterparts to the failing cases: -b without -g, -x together with -d, -g alone, and -l 1 where
// 101 was refused, so the -l limit lies between 1 and 100.
TEST_F(QelCommandParseTest, UnsetSwitchesNeitherSatisfyDependenciesNorViolateExclusions)
{
    EXPECT_NO_THROW(ParseCli({"-u", "x", "-k", "key", "-b", "10"}));
    EXPECT_NO_THROW(ParseCli({"-u", "x", "-k", "key", "-x", "-d"}));
    EXPECT_NO_THROW(ParseCli({"-u", "x", "-k", "key", "-g"}));
    EXPECT_NO_THROW(ParseCli({"-u", "x", "-k", "key", "-c", "ls", "-l", "1"}));
}

TEST_F(QelCommandParseTest, GettersConvertLikeTheCLibrary)
{
    const std::string flag = "i";
    const auto parseId = [&](const char* value) { ParseCli({"-u", "x", "-k", "key", "-i", value}); };

    // Conversion stops at the first non-digit, as `std::stoll` does, so "12abc" yields 12.
    parseId("12abc");
    EXPECT_EQ(Get<int64_t>('i'), 12);
    parseId("-1");
    // "-1" read as unsigned wraps the way `strtoull` does, to 18446744073709551615.
    EXPECT_EQ(Get<uint64_t>('i'), std::numeric_limits<uint64_t>::max());
    // Boolean text is matched without regard to case: "TRUE" and "False" both convert, while "Yes"
    // is refused further down.
    parseId("TRUE");
    EXPECT_TRUE(Get<bool>('i'));
    parseId("False");
    EXPECT_FALSE(Get<bool>('i'));

    int64_t signedValue = 99;
    uint64_t unsignedValue = 99;
    double doubleValue = 99;
    bool boolValue = true;
    parseId("abc");
    // Each message ends with the flag run into the name of the conversion function, such as "i"
    // followed by "stoll", giving "istoll".
    EXPECT_TRUE(FailsWith([&] { m_command->TryGet('i', signedValue); },
                          "Value could not be converted to an integer for option short-flag: istoll"));
    EXPECT_TRUE(
        FailsWith([&] { m_command->TryGet('i', unsignedValue); },
                  "Value could not be converted to an unsigned integer for option short-flag: istoull"));
    EXPECT_TRUE(FailsWith([&] { m_command->TryGet('i', doubleValue); },
                          "Value could not be converted to a double for option short-flag: istod"));
    parseId("Yes");
    EXPECT_TRUE(FailsWith([&] { m_command->TryGet('i', boolValue); },
                          "Non-boolean input provided for the option with short-flag: i"));
    // Twenty digits exceed both the int64 and the uint64 range, and "1e999" exceeds the double
    // range.
    parseId("99999999999999999999");
    EXPECT_TRUE(FailsWith([&] { m_command->TryGet('i', signedValue); },
                          "Value out-of-range for option short-flag: istoll"));
    EXPECT_TRUE(FailsWith([&] { m_command->TryGet('i', unsignedValue); },
                          "Value out-of-range for option short-flag: istoull"));
    parseId("1e999");
    EXPECT_TRUE(FailsWith([&] { m_command->TryGet('i', doubleValue); },
                          "Value out-of-range for option short-flag: istod"));
    // Every refused conversion left its output variable untouched at the sentinel 99 or true.
    EXPECT_EQ(signedValue, 99);
    EXPECT_EQ(unsignedValue, 99u);
    EXPECT_EQ(doubleValue, 99);
    EXPECT_TRUE(boolValue);
}

// Before any `Parse` call, `TryGet` throws instead of returning false, whether the flag is a
// valued option or the help switch.
TEST_F(QelCommandParseTest, GettersRefuseBeforeAnyValueWasParsed)
{
    std::string text;
    EXPECT_TRUE(FailsWith([&] { m_command->TryGet('u', text); }, "Input has not been parsed yet."));
    bool flag = false;
    EXPECT_TRUE(FailsWith([&] { m_command->TryGet('h', flag); }, "Input has not been parsed yet."));
}

TEST_F(QelCommandParseTest, EveryParseReplacesTheValuesAndAFailedRuleKeepsTheAdapterResult)
{
    // The second parse drops -i from the first, so values do not accumulate across parses.
    ParseCli({"-u", "x", "-k", "key", "-i", "first"});
    ParseCli(kMinimalCli);
    EXPECT_FALSE(Has('i'));

    // This call breaks the rules (-k is missing and -l lacks -c), yet the values read by the
    // adapter are still stored: u is "y", k reads as empty and g reads as false.
    EXPECT_THROW(ParseCli({"-u", "y", "-l", "5"}), XInvalidTestInputError);
    EXPECT_EQ(Get<std::string>('u'), "y");
    EXPECT_EQ(Get<std::string>('k'), "");
    EXPECT_FALSE(Get<bool>('g'));

    // An unknown long flag fails before any values are replaced, so u still holds "y" from the
    // previous parse.
    EXPECT_THROW(ParseCli({"-u", "z", "--nope"}), XInvalidTestInputError);
    EXPECT_EQ(Get<std::string>('u'), "y");
}

TEST_F(QelCommandParseTest, JsonInputLeavesAbsentSwitchesAbsent)
{
    ParseJson(
        R"({"Capabilities":{"test.url":"kq-ftp://h/f","test.id":10000,"max-time":30,"ignore-limits":false},)"
        R"("Settings":{"Ratio":5,"Debug":true},"Other":{"unused":[1,2]}})");
    // The JSON read asked the handler for one line, using a timeout of 5000.
    EXPECT_EQ(m_stdin->requestedTimeouts, std::vector<int64_t>{5000});
    EXPECT_EQ(Get<std::string>('u'), "kq-ftp://h/f");
    // The numeric JSON id comes back as its decimal text through the string getter.
    EXPECT_EQ(Get<std::string>('i'), "10000");
    EXPECT_EQ(Get<int64_t>('t'), 30);
    EXPECT_DOUBLE_EQ(Get<double>('r'), 5.0);
    EXPECT_TRUE(Get<bool>('d'));
    // A JSON false for "ignore-limits" reads as false, while x, k and c, which the JSON lacks, are
    // absent rather than false, unlike missing command-line switches.
    EXPECT_FALSE(Get<bool>('g'));
    EXPECT_FALSE(Has('x'));
    EXPECT_FALSE(Has('k'));
    EXPECT_FALSE(Has('c'));
}

TEST_F(QelCommandParseTest, JsonInputIsHeldToTheSameRules)
{
    // A valid "Settings" object that the failing cases splice in, so that each case breaks exactly
    // one rule.
    const std::string settings = R"("Settings":{"Ratio":0.5,"Debug":false})";
    const struct
    {
        std::string line;
        const char* message;
    } cases[] = {
        {R"({"Capabilities":{"test.url":"u"},"Settings":{"Debug":true}})",
         "Expected option(-r) is not provided."},
        {R"({"Capabilities":{"test.url":""},)" + settings + "}", "Expected option(-u) is not provided."},
        {R"({"Capabilities":{"test.url":"u","max-bytes":5,"ignore-limits":false},)" + settings + "}",
         "Unexpected option(-g) with option(-b) is provided."},
        {R"({"Capabilities":{"test.url":"u"},"Settings":{"Ratio":1,"Debug":true,"MaxLength":3}})",
         "Dependency option(-c) for option(-l) is not provided."},
        {R"({"Capabilities":{"test.url":"u","max-bytes":-1},)" + settings + "}",
         "Incorrect input provided for option: -b. Input validation failed for value: -1"},
    };
    for (const auto& testCase : cases)
    {
        // Streams the JSON line to identify the failing case.
        EXPECT_TRUE(FailsWith([&] { ParseJson(testCase.line); }, testCase.message)) << testCase.line;
    }
}
