#include <gtest/gtest.h>

#include <vector>

#include "QelLibrary/IoHandler/DownloadLimitOptions.h"
#include "QelLibrary/IoHandler/IQelCommandBuilderFactory.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilderFactory.h"
#include "QelLibrary/IoHandler/IoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Serialization/SerializationLibraryFactoryProvider.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::IoHandler::InputValueTypeEnum;
using QelLibrary::IoHandler::IQelCommand;
using QelLibrary::IoHandler::OptionRequirementEnum;
using QelLibrary::IoHandler::ReadMaxDownloadBytes;
using QelLibrary::IoHandler::XInvalidTestInputError;
using TestSupport::ThrowsWithMessage;

namespace
{
// A command with the two download limit options and no validator, so that every text reaches the reading.
std::unique_ptr<IQelCommand> BuildDownloadLimitCommand()
{
    QelLibrary::IoHandler::IoHandlerLibraryFactoryProvider provider(
        std::make_shared<QelLibrary::Serialization::SerializationLibraryFactoryProvider>());
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilder> optionBuilder;
    provider.GetQelCommandOptionBuilderFactory()->Create(optionBuilder);
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> commandBuilder;
    provider.GetQelCommandBuilderFactory()->Create(commandBuilder);

    commandBuilder->AddCommandDetails("LIMITS", "Download limit options.");
    commandBuilder->AddOption(optionBuilder->AddFlags('g', "ignore-limits")
                                  .AddOptionRequirement(OptionRequirementEnum::OptionalCliOptionalJson)
                                  .AddInputValueType(InputValueTypeEnum::Boolean)
                                  .AddDescription("Ignore the limit.")
                                  .Build());
    commandBuilder->AddOption(optionBuilder->AddFlags('b', "max-bytes")
                                  .AddOptionRequirement(OptionRequirementEnum::OptionalCliOptionalJson)
                                  .AddInputValueType(InputValueTypeEnum::Any)
                                  .AddDescription("The limit.")
                                  .Build());
    return commandBuilder->Build();
}

class DownloadLimitOptionsTest : public ::testing::Test
{
protected:
    // Parses `arguments` (after the program name) and reads the limit over a starting value of 5000000.
    uint64_t Read(std::vector<const char*> arguments)
    {
        arguments.insert(arguments.begin(), "prog");
        m_command->Parse(static_cast<int>(arguments.size()), arguments.data());
        uint64_t limit = 5000000;
        ReadMaxDownloadBytes(*m_command, 'g', 'b', limit);
        return limit;
    }

    std::unique_ptr<IQelCommand> m_command = BuildDownloadLimitCommand();
};
}  // namespace

TEST_F(DownloadLimitOptionsTest, IgnoringTheLimitsWinsOverTheByteCount)
{
    const std::pair<std::vector<const char*>, uint64_t> rows[] = {
        {{"-g", "-b", "10"}, 2147483647},
        {{"-g"}, 2147483647},
        {{"-b", "10"}, 10},
        {{"-b", " +12abc"}, 12},
        {{"-b", "<Bytes.Invalid>"}, 5000000},
        {{"-b", "18446744073709551615"}, 18446744073709551615u},
        {{"-b", "-1"}, 18446744073709551615u},
        {{"not-an-option"}, 5000000},
    };
    for (const auto& [arguments, expected] : rows)
    {
        EXPECT_EQ(Read(arguments), expected) << arguments.back();
    }
}

TEST_F(DownloadLimitOptionsTest, TextThatIsNoByteCountIsAnInputError)
{
    EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>(
        [&] {
            Read({"-b", "many"});
        },
        "stoull. Invalid input: many. Expected a number."));
    EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>(
        [&] {
            Read({"-b", "18446744073709551616"});
        },
        "stoull. Invalid input: 18446744073709551616 is outside the range of the desired type"));
}
