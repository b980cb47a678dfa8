/*
 * Tests two stream buffers over a pipe's write descriptor. LogStreamBuffer must never block: when
 * the pipe is full it drops and counts lines, then reports the count ahead of the next line that
 * fits. DocumentStreamBuffer writes until its Deadline and stays failed after a failure. Tests
 * make writes block by filling the pipe and inspect what arrived with ReadAvailable.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <ostream>
#include <sstream>
#include <string>

#include "QelLibrary/IoHandler/DocumentStreamBuffer.h"
#include "QelLibrary/IoHandler/LogStreamBuffer.h"
#include "TestSupport/Pipe.h"

using QelLibrary::IoHandler::DocumentStreamBuffer;
using QelLibrary::IoHandler::LogStreamBuffer;
using QelLibrary::QelDomain::Deadline;
using namespace std::chrono_literals;

namespace
{
// Switches the descriptor to non-blocking for the loop, so read returns -1 once the pipe is empty
// instead of waiting. It then restores the original flags and returns everything that was
// buffered.
std::string ReadAvailable(int descriptor)
{
    const int flags = fcntl(descriptor, F_GETFL);
    fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
    std::string text;
    char buffer[65536];
    ssize_t count = 0;
    while ((count = read(descriptor, buffer, sizeof(buffer))) > 0)
    {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    fcntl(descriptor, F_SETFL, flags);
    return text;
}

// Drops the leading run of '#' used as filler; an all-'#' string gives an empty result.
std::string WithoutFiller(const std::string& text)
{
    return text.substr(text.find_first_not_of('#') == std::string::npos ? text.size()
                                                                        : text.find_first_not_of('#'));
}
}  // namespace

// A full log never holds the run: lines are dropped and counted, and the count goes out ahead of the next
// line once the reader makes room; every line that does go out is whole.
TEST(OutputStreamBuffersTest, AFullLogDropsAndCountsLinesInsteadOfBlocking)
{
    TestSupport::Pipe pipe;
    pipe.Fill();
    LogStreamBuffer buffer(pipe.Write());
    std::ostream log(&buffer);
    for (int line = 0; line < 3; ++line)
    {
        // Each line is flushed on its own, and each is counted as dropped, giving 3.
        log << "dropped line " << line << '\n' << std::flush;
    }
    EXPECT_TRUE(log.good()) << "a log that cannot be written must not fail the stream";
    EXPECT_EQ(buffer.DroppedLines(), 3u);
    // Draining makes room, so the following lines can go out.
    ReadAvailable(pipe.Read());

    // Flushes before the newline still yield one whole line in the output.
    log << "written "
        << "in pieces" << std::flush << '\n'
        << std::flush;
    log << "unfinished";
    // Finish writes the unterminated "unfinished" with a line end added, as the expected text
    // shows.
    buffer.Finish();
    EXPECT_EQ(WithoutFiller(ReadAvailable(pipe.Read())),
              "[QEL] 3 log lines could not be written.\nwritten in pieces\nunfinished\n");
}

// A line longer than the room left is cut where the pipe stopped taking it; it is ended before anything else
// goes out, so no later line is glued to it.
TEST(OutputStreamBuffersTest, ALineCutShortIsEndedBeforeTheNextOne)
{
    TestSupport::Pipe pipe;
    pipe.Fill();
    // Room for 4 KiB only.
    ReadAvailable(pipe.Read());
    ASSERT_EQ(write(pipe.Write(), std::string(65536 - 4096, '#').data(), 65536 - 4096), 65536 - 4096);
    LogStreamBuffer buffer(pipe.Write());
    std::ostream log(&buffer);
    // The 8192-byte line is twice the 4096 bytes of room, so only part of it fits, and it is
    // counted as one dropped line.
    log << std::string(8192, 'L') << '\n' << std::flush;
    EXPECT_EQ(buffer.DroppedLines(), 1u);
    ReadAvailable(pipe.Read());
    log << "next\n" << std::flush;
    // The cut line is ended with "\n" first, then the notice, then the next line.
    EXPECT_EQ(ReadAvailable(pipe.Read()), "\n[QEL] 1 log lines could not be written.\nnext\n");
}

TEST(OutputStreamBuffersTest, ADocumentNobodyReadsFailsByItsLimit)
{
    TestSupport::Pipe pipe;
    pipe.Fill();
    // With the pipe full, the 1 MiB write must fail, and not before the 100 ms deadline has
    // passed.
    DocumentStreamBuffer buffer(pipe.Write(), Deadline::After(100ms), true);
    std::ostream document(&buffer);
    const auto start = std::chrono::steady_clock::now();
    document << std::string(1 << 20, 'd') << std::flush;
    EXPECT_FALSE(document.good());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    // Failed once, it stays failed: no tail of a half-written document goes out later.
    ReadAvailable(pipe.Read());
    // clear resets only the ostream state. The buffer stays failed, so nothing reaches the drained
    // pipe.
    document.clear();
    document << "tail" << std::flush;
    EXPECT_FALSE(document.good());
    EXPECT_EQ(ReadAvailable(pipe.Read()), "");
}

TEST(OutputStreamBuffersTest, ADocumentReadAsItIsWrittenArrivesWhole)
{
    TestSupport::Pipe pipe;
    const std::string text(3 << 20, 'd');
    // The reader thread reads until end of file. The 3 MiB text is larger than the 64 KiB the
    // other tests take as the pipe's room, so the writer must wait on the reader.
    auto reader = std::async(std::launch::async,
                             [&]
                             {
                                 std::string received;
                                 char chunk[65536];
                                 ssize_t count = 0;
                                 while ((count = read(pipe.Read(), chunk, sizeof(chunk))) > 0)
                                 {
                                     received.append(chunk, static_cast<std::size_t>(count));
                                 }
                                 return received;
                             });
    {
        DocumentStreamBuffer buffer(pipe.Write(), Deadline::After(30s), true);
        std::ostream document(&buffer);
        document << text << std::flush;
        EXPECT_TRUE(document.good());
    }
    // The buffer is destroyed at the end of the inner scope. Closing the write end then gives the
    // reader its end of file; without it, reader.get() would never return.
    pipe.CloseWrite();
    EXPECT_EQ(reader.get(), text);
}

TEST(OutputStreamBuffersTest, AnUnusableOutputFailsEveryDocument)
{
    TestSupport::Pipe pipe;
    // With false passed, even a small document into an empty pipe fails and writes nothing.
    DocumentStreamBuffer buffer(pipe.Write(), Deadline::After(30s), false);
    std::ostream document(&buffer);
    document << "{}" << std::flush;
    EXPECT_FALSE(document.good());
    EXPECT_EQ(ReadAvailable(pipe.Read()), "");
}
