/*
 * Tests `StdinInputHandler::ReadInput`, which reads one line from descriptor 0 within a timeout.
 * The fixture saves the real fd 0 with `dup`, lets each test put a pipe, file, socket, /dev/null
 * or closed descriptor there, and restores it in `TearDown`. The tests cover timeout limits,
 * reading one line per call, lines that arrive in pieces or on a non-blocking descriptor, the
 * maximum line length, and failures on empty or closed input. Messages are compared exactly and
 * never contain the line's content.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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
        // The copy lets `TearDown` put the process's real standard input back after a test
        // replaces fd 0.
        m_savedStdin = dup(0);
        ASSERT_GE(m_savedStdin, 0);
    }

    void TearDown() override
    {
        // Closing the writer first lets a reader blocked on the pipe see end of input.
        CloseWriter();
        dup2(m_savedStdin, 0);
        close(m_savedStdin);
    }

    void PlacePipeOnStdin()
    {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // The read end moves onto fd 0 and the original is closed, so fd 0 is its only reader; the
        // write end stays in `m_writer`.
        ASSERT_EQ(dup2(ends[0], 0), 0);
        close(ends[0]);
        m_writer = ends[1];
    }

    void Write(const std::string& text) const
    {
        // `ASSERT_EQ` in a void helper only leaves the helper, not the calling test.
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
    // 2147483648 is one past INT_MAX, so the accepted range is 1 to 2147483647.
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
    // The write end is closed, so the second line "more" ends at end of input rather than at a
    // line feed.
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

// The limit holds for the whole line: a writer that starts a line and stalls cannot hold the run.
TEST_F(StdinInputHandlerTest, TheWholeLineMustArriveWithinTheLimit)
{
    PlacePipeOnStdin();
    // The writer stays open with no line feed, so only the timeout can end the read.
    Write("{\"Settings\":{\"password\":\"Zx9Secret");
    try
    {
        m_handler.ReadInput(200);
        FAIL() << "a stalled line was accepted";
    }
    catch (const XInputOutputError& error)
    {
        EXPECT_STREQ(error.what(), "Timed out while waiting for input from stdin.");
    }
}

TEST_F(StdinInputHandlerTest, ALineFinishedLaterWithinTheLimitIsRead)
{
    PlacePipeOnStdin();
    Write("ab");
    // The rest of the line comes 50 ms later, well within the 5000 limit, and the thread is joined
    // before the result is checked.
    std::thread lateWriter(
        [this]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Write("c\nrest");
        });
    const std::string line = m_handler.ReadInput(5000);
    lateWriter.join();
    EXPECT_EQ(line, "abc");
    CloseWriter();
    EXPECT_EQ(m_handler.ReadInput(1000), "rest");
}

// A caller may hand over a non-blocking descriptor; "would block" between two writes is no error, and no
// message ever quotes the partial line (it holds the password).
TEST_F(StdinInputHandlerTest, NonBlockingInputArrivingInTwoWritesIsReadWhole)
{
    PlacePipeOnStdin();
    // The flag is set on the pipe's file description through fd 0, so reads there return "would
    // block" between the two writes.
    ASSERT_EQ(fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK), 0);
    Write("{\"password\":\"Zx9");
    std::thread lateWriter(
        [this]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Write("Secret\"}\n");
        });
    const std::string line = m_handler.ReadInput(5000);
    lateWriter.join();
    EXPECT_EQ(line, "{\"password\":\"Zx9Secret\"}");
}

TEST_F(StdinInputHandlerTest, ALineOverTheMaximumIsRefusedWithoutQuotingIt)
{
    PlacePipeOnStdin();
    std::thread writer(
        [this]
        {
            const std::string chunk(64 * 1024, 'p');
            // With the limit at 1048576 bytes, `sent <= limit` runs for 17 chunks of 65536 bytes,
            // 1114112 bytes in all, with no line feed. A failed write ends the thread.
            for (size_t sent = 0; sent <= StdinInputHandler::kMaxLineBytes; sent += chunk.size())
            {
                if (write(m_writer, chunk.data(), chunk.size()) < 0)
                {
                    return;
                }
            }
        });
    try
    {
        m_handler.ReadInput(5000);
        ADD_FAILURE() << "an oversized line was accepted";
    }
    catch (const XInputOutputError& error)
    {
        EXPECT_STREQ(error.what(), "The input line is longer than the limit of 1048576 bytes.");
    }
    // The writer is closed before the join.
    CloseWriter();
    writer.join();
}

// Files and sockets are read in blocks as well; what follows the line stays unread for the caller.
TEST_F(StdinInputHandlerTest, FilesAndSocketsLeaveTheRestUnread)
{
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    // `fflush` moves the text to the file, and the rewind is made on the descriptor because fd 0
    // will share its offset after `dup2`.
    ASSERT_GE(fputs("first\nsecond\n", file), 0);
    ASSERT_EQ(fflush(file), 0);
    ASSERT_EQ(lseek(fileno(file), 0, SEEK_SET), 0);
    ASSERT_EQ(dup2(fileno(file), 0), 0);
    EXPECT_EQ(m_handler.ReadInput(1000), "first");
    EXPECT_EQ(m_handler.ReadInput(1000), "second");
    fclose(file);

    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ASSERT_EQ(dup2(ends[0], 0), 0);
    close(ends[0]);
    // Writes 8 bytes, two lines, into the other end of a Unix stream socket pair.
    ASSERT_EQ(write(ends[1], "one\ntwo\n", 8), 8);
    EXPECT_EQ(m_handler.ReadInput(1000), "one");
    EXPECT_EQ(m_handler.ReadInput(1000), "two");
    close(ends[1]);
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
        // Either message is accepted for a pipe whose only writer closed before writing anything.
        EXPECT_TRUE(message == "Error occurred while reading input from stdin." ||
                    message == "Error while reading input from stdin. read: ")
            << message;
    }
}

TEST_F(StdinInputHandlerTest, ReadableButEmptyInputReportsWhatWasRead)
{
    // /dev/null is readable but yields zero bytes, which gives the "read: " message.
    const int devNull = open("/dev/null", O_RDONLY);
    ASSERT_GE(devNull, 0);
    ASSERT_EQ(dup2(devNull, 0), 0);
    close(devNull);
    EXPECT_TRUE(ThrowsWithMessage<XInputOutputError>([&] { m_handler.ReadInput(1000); },
                                                     "Error while reading input from stdin. read: "));
}

TEST_F(StdinInputHandlerTest, ClosedDescriptorIsAnErrorEvent)
{
    // With fd 0 closed, the wait reports an error event; `TearDown` restores fd 0 afterwards.
    close(0);
    EXPECT_TRUE(ThrowsWithMessage<XInputOutputError>([&] { m_handler.ReadInput(1000); },
                                                     "Error occurred while reading input from stdin."));
}

TEST(StreamInputHandlerFactoryTest, ReplacesOutParameterWithStdinHandler)
{
    // The handler starts as a different instance so the test can see that `Create` replaced it
    // with a new `StdinInputHandler`.
    std::shared_ptr<IStreamInputHandler> handler = std::make_shared<StdinInputHandler>();
    const auto previous = handler;
    StreamInputHandlerFactory().Create(handler);
    EXPECT_NE(handler, previous);
    EXPECT_NE(dynamic_cast<StdinInputHandler*>(handler.get()), nullptr);
}
}  // namespace
