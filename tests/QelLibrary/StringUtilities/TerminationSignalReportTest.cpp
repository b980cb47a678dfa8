/*
 * Tests ReportTerminationSignal, which writes one line to a file descriptor: prefix, "Received
 * signal: [n] - ", the signal's description, then suffix and a newline.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "QelLibrary/StringUtilities/TerminationSignalReport.h"

using QelLibrary::StringUtilities::ReportTerminationSignal;

namespace
{
// Sends the report through a pipe and reads it back. The write end is closed first so that read
// reaches end of file, and the loop joins however many chunks arrive.
std::string Report(const char* prefix, int signalNumber, const char* suffix)
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    ReportTerminationSignal(ends[1], prefix, signalNumber, suffix);
    close(ends[1]);
    std::string text;
    char buffer[512];
    ssize_t count;
    while ((count = read(ends[0], buffer, sizeof(buffer))) > 0)
    {
        text.append(buffer, static_cast<size_t>(count));
    }
    close(ends[0]);
    return text;
}
}  // namespace

TEST(TerminationSignalReportTest, WritesOneLineWithNumberAndTheLibraryDescription)
{
    EXPECT_EQ(Report("[FTP QEL] ", SIGTERM, ". Exiting QEL."),
              std::string("[FTP QEL] Received signal: [15] - ") + strsignal(SIGTERM) + ". Exiting QEL.\n");
    EXPECT_EQ(Report("[SSH QEL] ", SIGHUP, ". Exiting..."),
              "[SSH QEL] Received signal: [1] - Hangup. Exiting...\n");
}

TEST(TerminationSignalReportTest, UnknownSignalAndOverlongTextStillGiveOneLine)
{
    // A number with no known signal gets "Unknown signal".
    EXPECT_EQ(Report("", 12345, "."), "Received signal: [12345] - Unknown signal.\n");
    const std::string longSuffix(1000, 'x');
    // An overlong suffix is cut so that the line, including its final newline, is exactly 256
    // bytes.
    const std::string line = Report("", SIGINT, longSuffix.c_str());
    EXPECT_EQ(line.size(), 256u);
    EXPECT_EQ(line.back(), '\n');
}
