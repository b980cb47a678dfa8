/*
 * Checks that LoggerFactory builds every logger on a fresh output handler aimed at standard error,
 * and that LoggerLibraryFactoryProvider wires that factory to its IO provider's output factory.
 * Recording doubles stand in for real output. They capture the stream each handler was made for
 * and every line written to it, so the tests can follow one logger's lines to one handler. Written
 * lines are compared after their first 23 characters, which is the width of the timestamp the UTC
 * provider puts in front.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "QelLibrary/IoHandler/IIoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/IoHandler/IStreamOutputHandlerFactory.h"
#include "QelLibrary/QelLogger/LoggerFactory.h"
#include "QelLibrary/QelLogger/LoggerLibraryFactoryProvider.h"
#include "QelLibrary/QelLogger/UtcTimestampProviderFactory.h"
#include "TestSupport/RecordingOutputHandler.h"

using QelLibrary::IoHandler::IIoHandlerLibraryFactoryProvider;
using QelLibrary::IoHandler::IStreamOutputHandler;
using QelLibrary::IoHandler::IStreamOutputHandlerFactory;
using QelLibrary::QelLogger::ILogger;
using QelLibrary::QelLogger::ITimestampProvider;
using QelLibrary::QelLogger::ITimestampProviderFactory;
using QelLibrary::QelLogger::LoggerFactory;
using QelLibrary::QelLogger::LoggerLibraryFactoryProvider;
using QelLibrary::QelLogger::LogLevelEnum;
using QelLibrary::QelLogger::UtcTimestampProviderFactory;
using TestSupport::RecordingOutputHandler;

namespace
{
// Remembers the stream it was asked for and hands out recording handlers instead of real ones.
class RecordingOutputHandlerFactory : public IStreamOutputHandlerFactory
{
public:
    // Each call records the requested stream and replaces `created` with a new handler. After two
    // calls, `created` therefore points at the second logger's handler only.
    void Create(std::ostream* stream, std::shared_ptr<IStreamOutputHandler>& handler) const override
    {
        requestedStream = stream;
        created = std::make_shared<RecordingOutputHandler>();
        handler = created;
    }

    // Both fields are mutable because Create is const; the tests read them after the call.
    mutable std::ostream* requestedStream = nullptr;
    mutable std::shared_ptr<RecordingOutputHandler> created;
};

// Only the output factory is real here; every other getter returns null, so these tests exercise
// just the logger path through the provider.
class IoProviderWithOutputFactory : public IIoHandlerLibraryFactoryProvider
{
public:
    std::shared_ptr<IStreamOutputHandlerFactory> GetStreamOutputHandlerFactory() const override
    {
        return outputFactory;
    }
    std::shared_ptr<QelLibrary::IoHandler::IStreamInputHandlerFactory> GetStreamInputHandlerFactory()
        const override
    {
        return nullptr;
    }
    std::shared_ptr<QelLibrary::IoHandler::IInputParserAdapterFactory> GetInputParserAdapterFactory()
        const override
    {
        return nullptr;
    }
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandFactory> GetQelCommandFactory() const override
    {
        return nullptr;
    }
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilderFactory> GetQelCommandBuilderFactory()
        const override
    {
        return nullptr;
    }
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionFactory> GetQelCommandOptionFactory()
        const override
    {
        return nullptr;
    }
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilderFactory>
    GetQelCommandOptionBuilderFactory() const override
    {
        return nullptr;
    }

    // The test reaches this through ioProvider->outputFactory to see what a logger built by the
    // provider wrote.
    std::shared_ptr<RecordingOutputHandlerFactory> outputFactory =
        std::make_shared<RecordingOutputHandlerFactory>();
};

TEST(LoggerFactoryTest, CreatesIndependentLoggersOnStandardError)
{
    const auto outputFactory = std::make_shared<RecordingOutputHandlerFactory>();
    LoggerFactory factory(outputFactory, std::make_shared<UtcTimestampProviderFactory>());

    std::shared_ptr<ILogger> first;
    factory.Create(first);
    EXPECT_EQ(outputFactory->requestedStream, &std::cerr);
    // The first handler must be saved now, because the next Create overwrites `created` with the
    // second logger's handler.
    const auto firstOutput = outputFactory->created;
    std::shared_ptr<ILogger> second;
    factory.Create(second);
    ASSERT_NE(first, nullptr);
    // Distinct pointers show the factory builds a new logger on every call instead of handing back
    // a shared one.
    EXPECT_NE(first, second);

    first->SetLoggerId("one");
    first->WriteLog(LogLevelEnum::Info, "hello");
    ASSERT_EQ(firstOutput->writes.size(), 1u);
    // substr(23) skips the timestamp, for example "yyyy-mm-dd hh:mm:ss.mmm" is 23 characters, so
    // what is left starts with the blank before the level tag.
    EXPECT_EQ(firstOutput->writes[0].substr(23), " [INF][ID=one] hello\n");
    // The id set on the first logger does not leak into the second, which starts with an empty id.
    EXPECT_EQ(second->GetLoggerId(), "");
    // `created` now holds the second logger's handler; it stays empty, so the first logger's line
    // went only to its own handler.
    EXPECT_TRUE(outputFactory->created->writes.empty());
}

TEST(LoggerLibraryFactoryProviderTest, WiresLoggerFactoryToTheIoProvidersOutputFactory)
{
    const auto ioProvider = std::make_shared<IoProviderWithOutputFactory>();
    LoggerLibraryFactoryProvider provider(ioProvider);

    const auto timestampFactory = provider.GetTimestampProviderFactory();
    EXPECT_NE(dynamic_cast<UtcTimestampProviderFactory*>(timestampFactory.get()), nullptr);
    // A second call returns the same pointer, so the provider keeps one timestamp factory rather
    // than building a new one on each request.
    EXPECT_EQ(provider.GetTimestampProviderFactory(), timestampFactory);
    const auto loggerFactory = provider.GetLoggerFactory();
    ASSERT_NE(loggerFactory, nullptr);
    EXPECT_EQ(provider.GetLoggerFactory(), loggerFactory);

    std::shared_ptr<ILogger> logger;
    loggerFactory->Create(logger);
    logger->WriteLog(LogLevelEnum::Error, "boom");
    ASSERT_EQ(ioProvider->outputFactory->created->writes.size(), 1u);
    // An empty logger id still prints its field, as "[ID=]" with nothing after the equals sign.
    EXPECT_EQ(ioProvider->outputFactory->created->writes[0].substr(23), " [ERR][ID=] boom\n");
}

}  // namespace
