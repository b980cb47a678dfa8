#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QelLibrary/IoHandler/CliInputParserAdapter.h"
#include "QelLibrary/IoHandler/QelCommandOptionFactory.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Process/MonitorProcess.h"
#include "TestSupport/SampleCommandTable.h"
#include "TestSupport/ScriptedStdin.h"
#include "TestSupport/ThrowsWithMessage.h"

using namespace QelLibrary::IoHandler;
using TestSupport::ThrowsWithMessage;

namespace
{
class CliInputParserAdapterTest : public ::testing::Test
{
protected:
    ParsedOptionValues Parse(std::vector<const char*> arguments)
    {
        arguments.insert(arguments.begin(), "prog");
        const int argc = static_cast<int>(arguments.size());
        arguments.push_back(nullptr);
        return m_adapter.Parse(argc, arguments.data(), m_command->GetCommandOptions());
    }

    ::testing::AssertionResult FailsWith(std::vector<const char*> arguments, const std::string& message)
    {
        return ThrowsWithMessage<XInvalidTestInputError>([&] { Parse(arguments); }, message);
    }

    // Only the option list of the sample command is used here.
    std::unique_ptr<IQelCommand> m_command =
        TestSupport::BuildSampleCommand(TestSupport::MakeAdapterFactory());
    CliInputParserAdapter m_adapter;
};
}  // namespace

TEST_F(CliInputParserAdapterTest, MapsShortAndLongFlagsToTheirTexts)
{
    const ParsedOptionValues expected = {{'u', "x"}, {'k', "K"},    {'d', "true"},
                                         {'i', "2"}, {'r', "-1.5"}, {'t', ""}};
    EXPECT_EQ(
        Parse({"-u", "x", "--key", "K", "-d", "stray", "-i", "1", "--test-id=2", "-r-1.5", "--timeout", ""}),
        expected);
}

TEST_F(CliInputParserAdapterTest, LeavesEmptyPlaceholdersForOptionsRequiredOnTheCommandLine)
{
    const ParsedOptionValues expected = {{'u', ""}, {'k', ""}};
    EXPECT_EQ(Parse({}), expected);
    const ParsedOptionValues withSwitches = {{'u', ""}, {'k', ""}, {'g', "true"}, {'x', "true"}};
    EXPECT_EQ(Parse({"-gx"}), withSwitches);
}

TEST_F(CliInputParserAdapterTest, ReportsUnknownFlagsAndMissingValues)
{
    EXPECT_TRUE(FailsWith({"-q"}, "Unknown flag provided: q"));
    EXPECT_TRUE(FailsWith({"--nope"}, "Unknown flag provided: --nope"));
    // The value of a mistyped long option may be a secret ("--pasword=..."): it is left out.
    EXPECT_TRUE(FailsWith({"-u", "x", "--nope=1"}, "Unknown flag provided: --nope"));
    EXPECT_TRUE(FailsWith({"-u", "x", "--pasword=SECRET9"}, "Unknown flag provided: --pasword"));
    EXPECT_TRUE(FailsWith({"-k", "key", "-u"}, "Unknown flag provided: u"));
    EXPECT_TRUE(FailsWith({"--url"}, "Unknown flag provided: u"));
    EXPECT_TRUE(FailsWith({"--debug=yes"}, "Unknown flag provided: d"));
    EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>(
        [&] { m_adapter.Parse(2, nullptr, m_command->GetCommandOptions()); }, "argv provided is null."));
}

TEST_F(CliInputParserAdapterTest, EveryParseStartsAfresh)
{
    // The failure stops inside the group "-qd"; a parser that kept its place would go on with "d" next time.
    EXPECT_TRUE(FailsWith({"-qd"}, "Unknown flag provided: q"));
    const ParsedOptionValues expected = {{'u', "x"}, {'k', ""}};
    EXPECT_EQ(Parse({"-u", "x"}), expected);
    EXPECT_EQ(Parse({"-u", "x"}), expected);
}

TEST_F(CliInputParserAdapterTest, LeavesTheCallersArgumentsInPlace)
{
    const char* const arguments[] = {"prog", "stray", "-u", "x", "more", "-d", nullptr};
    const std::vector<std::string> before(arguments, arguments + 6);
    const ParsedOptionValues expected = {{'u', "x"}, {'k', ""}, {'d', "true"}};
    EXPECT_EQ(m_adapter.Parse(6, arguments, m_command->GetCommandOptions()), expected);
    EXPECT_EQ(std::vector<std::string>(arguments, arguments + 6), before);
}

// A password given on the command line is readable by every local user in /proc/PID/cmdline: once read,
// its text in the process's own arguments is overwritten, whatever form it was given in.
TEST(CliInputParserAdapterSecretsTest, OverwritesSecretValuesInTheProcessArgumentsOnly)
{
    const auto option = [](char flag, const std::string& longFlag, bool secret)
    {
        QelCommandOptionConstructorParameterPack pack;
        pack.description = "Description.";
        pack.optionRequirement = OptionRequirementEnum::OptionalCliOptionalJson;
        pack.inputValueType = InputValueTypeEnum::String;
        pack.shortFlag = flag;
        pack.longFlag = longFlag;
        pack.secret = secret;
        std::unique_ptr<IQelCommandOption> created;
        QelCommandOptionFactory().Create(pack, created);
        return created;
    };
    CommandOptionList options;
    options.push_back(option('p', "password", true));
    options.push_back(option('M', "proxy-password", true));
    options.push_back(option('u', "url", false));
    options.push_back(option('d', "debug", false));

    char program[] = "prog";
    char joined[] = "-pSECRET1";
    char longForm[] = "--proxy-password=SECRET2";
    char url[] = "-u";
    char urlValue[] = "kq-ftp://host/f";
    char separateFlag[] = "--password";
    char separate[] = "SECRET3";
    char* argv[] = {program, joined, longForm, url, urlValue, separateFlag, separate, nullptr};
    QelLibrary::Process::RememberProcessArguments(7, argv);
    ParsedOptionValues values;
    try
    {
        values = CliInputParserAdapter().Parse(7, argv, options);
    }
    catch (...)
    {
        QelLibrary::Process::RememberProcessArguments(0, nullptr);
        throw;
    }
    QelLibrary::Process::RememberProcessArguments(0, nullptr);

    EXPECT_EQ(values['p'], "SECRET3");
    EXPECT_EQ(values['M'], "SECRET2");
    EXPECT_EQ(values['u'], "kq-ftp://host/f");
    std::string everything;
    for (char* const argument : {program, joined, longForm, url, urlValue, separateFlag, separate})
    {
        everything += std::string(argument) + ' ';
    }
    EXPECT_EQ(everything, "prog -p --proxy-password= -u kq-ftp://host/f --password  ");

    // Arguments the process does not own (a caller's literals) are read, never written.
    const char* literals[] = {"prog", "-p", "SECRET4", nullptr};
    EXPECT_EQ(CliInputParserAdapter().Parse(3, literals, options).at('p'), "SECRET4");
}
