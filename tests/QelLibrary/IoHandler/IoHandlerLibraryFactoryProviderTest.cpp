/*
 * Exercises IoHandlerLibraryFactoryProvider built over a serialization provider. Every getter must
 * return a non-null factory, and three of them must return the same instance on repeated calls.
 * The factories handed out are then wired into commands that parse either command-line arguments
 * or one JSON line from standard input. The fixture's BuildCommand goes through the provider's
 * input parser adapter factory, so the argument count decides which adapter a parse uses.
 */
#include <gtest/gtest.h>

#include <memory>

#include "QelLibrary/IoHandler/IInputParserAdapterFactory.h"
#include "QelLibrary/IoHandler/IQelCommandBuilderFactory.h"
#include "QelLibrary/IoHandler/IQelCommandFactory.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilderFactory.h"
#include "QelLibrary/IoHandler/IQelCommandOptionFactory.h"
#include "QelLibrary/IoHandler/IStreamInputHandlerFactory.h"
#include "QelLibrary/IoHandler/IStreamOutputHandlerFactory.h"
#include "QelLibrary/IoHandler/IoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/Serialization/SerializationLibraryFactoryProvider.h"
#include "TestSupport/SampleCommandTable.h"
#include "TestSupport/StdinPipe.h"

using namespace QelLibrary::IoHandler;

namespace
{
class IoHandlerLibraryFactoryProviderTest : public ::testing::Test
{
protected:
    std::unique_ptr<IQelCommand> BuildCommand() const
    {
        return TestSupport::BuildSampleCommand(m_provider.GetInputParserAdapterFactory());
    }

    IoHandlerLibraryFactoryProvider m_provider{
        std::make_shared<QelLibrary::Serialization::SerializationLibraryFactoryProvider>()};
};
}  // namespace

TEST_F(IoHandlerLibraryFactoryProviderTest, HandsOutOneSharedInstanceOfEachFactory)
{
    // The checks go through the interface reference, so they cover the getters as callers see
    // them, not the concrete class.
    const IIoHandlerLibraryFactoryProvider& provider = m_provider;
    ASSERT_NE(provider.GetStreamOutputHandlerFactory(), nullptr);
    ASSERT_NE(provider.GetStreamInputHandlerFactory(), nullptr);
    ASSERT_NE(provider.GetInputParserAdapterFactory(), nullptr);
    ASSERT_NE(provider.GetQelCommandFactory(), nullptr);
    ASSERT_NE(provider.GetQelCommandBuilderFactory(), nullptr);
    ASSERT_NE(provider.GetQelCommandOptionFactory(), nullptr);
    ASSERT_NE(provider.GetQelCommandOptionBuilderFactory(), nullptr);
    // Equal pointers on a second call show the instance is shared rather than created per call.
    // Only these three factories are checked this way.
    EXPECT_EQ(provider.GetQelCommandBuilderFactory(), provider.GetQelCommandBuilderFactory());
    EXPECT_EQ(provider.GetQelCommandOptionBuilderFactory(), provider.GetQelCommandOptionBuilderFactory());
    EXPECT_EQ(provider.GetStreamInputHandlerFactory(), provider.GetStreamInputHandlerFactory());

    std::shared_ptr<IQelCommandOptionBuilder> optionBuilder;
    std::shared_ptr<IQelCommandBuilder> commandBuilder;
    provider.GetQelCommandOptionBuilderFactory()->Create(optionBuilder);
    provider.GetQelCommandBuilderFactory()->Create(commandBuilder);
    auto command = commandBuilder->AddCommandDetails("Wired", "Built from the provider.")
                       .AddOption(optionBuilder->AddFlags('u', "url")
                                      .AddOptionRequirement(OptionRequirementEnum::RequiredCliOptionalJson)
                                      .AddInputValueType(InputValueTypeEnum::String)
                                      .AddDescription("URL.")
                                      .Build())
                       .Build();
    TestSupport::ParseArguments(*command, {"prog", "--url", "kq-ssh://h"});
    std::string url;
    EXPECT_TRUE(command->TryGet('u', url));
    EXPECT_EQ(url, "kq-ssh://h");
}

TEST_F(IoHandlerLibraryFactoryProviderTest, ReadsOneJsonLineFromStandardInputWhenStartedWithoutArguments)
{
    auto command = BuildCommand();
    // StdinPipe feeds standard input. Two lines are written, and the second must be ignored
    // because one JSON line is read per parse.
    TestSupport::StdinPipe stdinPipe;
    stdinPipe.Write(R"({"Capabilities":{"test.url":"kq-ftp://h/f"},"Settings":{"Ratio":2,"Debug":false}})"
                    "\n{\"ignored\":true}\n");
    TestSupport::ParseArguments(*command, {"prog"});
    std::string url;
    // debug starts true, so reading false proves the value came from the JSON Settings object.
    bool debug = true;
    // The expectations require the sample table to map 'u' to the "test.url" capability and 'd' to
    // the Debug setting.
    EXPECT_TRUE(command->TryGet('u', url));
    EXPECT_EQ(url, "kq-ftp://h/f");
    EXPECT_TRUE(command->TryGet('d', debug));
    EXPECT_FALSE(debug);
}
