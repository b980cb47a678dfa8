#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "QelLibrary/IoHandler/StdinInputHandler.h"
#include "QelLibrary/IoHandler/StreamInputHandlerFactory.h"
#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::IoHandler::IStreamInputHandler;
using QelLibrary::IoHandler::StdinInputHandler;
using QelLibrary::IoHandler::StreamInputHandlerFactory;
using QelLibrary::IoHandler::XInputOutputError;
using TestSupport::ThrowsWithMessage;

namespace
{
// Puts a pipe (or another descriptor) on fd 0 for one test and restores the real standard input afterwards.
class StdinInputHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedStdin = dup(0);
        ASSERT_GE(m_savedStdin, 0);
    }

    void TearDown() override
    {
        CloseWriter();
        dup2(m_savedStdin, 0);
        close(m_savedStdin);
    }

    void PlacePipeOnStdin()
    {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(dup2(ends[0], 0), 0);
        close(ends[0]);
        m_writer = ends[1];
    }

    void Write(const std::string& text) const
    {
        ASSERT_EQ(write(m_writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    void CloseWriter()
    {
        if (m_writer >= 0)
        {
            close(m_writer);
            m_writer = -1;
        }
    }

    StdinInputHandler m_handler;
    int m_writer = -1;

private:
    int m_savedStdin = -1;
};

TEST_F(StdinInputHandlerTest, RejectsTimeoutsOutsideOneToMaxInt)
{
    for (const int64_t timeout : {int64_t{0}, int64_t{-1}, int64_t{2147483648}})
    {
        EXPECT_TRUE(ThrowsWithMessage<XInputOutputError>(
            [&] { m_handler.ReadInput(timeout); },
            "Invalid timeout value provided: " + std::to_string(timeout)));
    }
}

TEST_F(StdinInputHandlerTest, TimesOutWhenNothingArrives)
{
    PlacePipeOnStdin();
    EXPECT_TRUE(ThrowsWithMessage<XInputOutputError>([&] { m_handler.ReadInput(1); },
                                                     "Timed out while waiting for input from stdin."));
}

TEST_F(StdinInputHandlerTest, ReturnsFirstLineWithoutLineFeedAndLeavesTheRestUnread)
{
    PlacePipeOnStdin();
    Write("{\"a\":1}\nmore");
    CloseWriter();
    EXPECT_EQ(m_handler.ReadInput(1000), "{\"a\":1}");
    EXPECT_EQ(m_handler.ReadInput(1000), "more");
}

TEST_F(StdinInputHandlerTest, EndOfInputEndsALineWithoutLineFeed)
{
    PlacePipeOnStdin();
    Write("{\"b\":2}");
    CloseWriter();
    EXPECT_EQ(m_handler.ReadInput(1000), "{\"b\":2}");
}

TEST_F(StdinInputHandlerTest, OnlyTheWaitForFirstDataIsBounded)
{
    PlacePipeOnStdin();
    Write("ab");
    std::thread lateWriter(
        [this]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Write("c\n");
        });
    const std::string line = m_handler.ReadInput(1);
    lateWriter.join();
    EXPECT_EQ(line, "abc");
}

TEST_F(StdinInputHandlerTest, ClosedEmptyPipeFails)
{
    PlacePipeOnStdin();
    CloseWriter();
    try
    {
        m_handler.ReadInput(1000);
        FAIL() << "an empty closed input was accepted";
    }
    catch (const XInputOutputError& error)
    {
        const std::string message = error.what();
        EXPECT_TRUE(message == "Error occurred while reading input from stdin." ||
                    message == "Error while reading input from stdin. read: ")
            << message;
    }
}

TEST_F(StdinInputHandlerTest, ReadableButEmptyInputReportsWhatWasRead)
{
    const int devNull = open("/dev/null", O_RDONLY);
    ASSERT_GE(devNull, 0);
    ASSERT_EQ(dup2(devNull, 0), 0);
    close(devNull);
    EXPECT_TRUE(ThrowsWithMessage<XInputOutputError>([&] { m_handler.ReadInput(1000); },
                                                     "Error while reading input from stdin. read: "));
}

TEST_F(StdinInputHandlerTest, ClosedDescriptorIsAnErrorEvent)
{
    close(0);
    EXPECT_TRUE(ThrowsWithMessage<XInputOutputError>([&] { m_handler.ReadInput(1000); },
                                                     "Error occurred while reading input from stdin."));
}

TEST(StreamInputHandlerFactoryTest, ReplacesOutParameterWithStdinHandler)
{
    std::shared_ptr<IStreamInputHandler> handler = std::make_shared<StdinInputHandler>();
    const auto previous = handler;
    StreamInputHandlerFactory().Create(handler);
    EXPECT_NE(handler, previous);
    EXPECT_NE(dynamic_cast<StdinInputHandler*>(handler.get()), nullptr);
}
}  // namespace
