/*
 * Tests Logger, which turns each entry into one line and hands it to an output handler. The line
 * holds a timestamp, a level tag, the logger id and the message. Entries below the level cutoff
 * are dropped before the clock is asked. The sanitized writers trim the text; once hints are set
 * they also drop blank lines and mask, case-insensitively, each whole line that holds a hint. The
 * fixture pairs a recording output with a fixed clock, so expected lines can be built with Line().
 * Separate tests show that clock failures reach the caller, that output failures are swallowed,
 * and that lowered hint copies are wiped from freed memory.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "QelLibrary/FreedMemoryWatch.h"
#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelLogger/Logger.h"
#include "TestSupport/RecordingOutputHandler.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::IoHandler::IStreamOutputHandler;
using QelLibrary::IoHandler::XInputOutputError;
using QelLibrary::QelLogger::ITimestampProvider;
using QelLibrary::QelLogger::Logger;
using QelLibrary::QelLogger::LogLevelEnum;
using TestSupport::RecordingOutputHandler;

namespace
{
// This fixed stamp has the same 23-character shape as the real UTC provider's output.
constexpr const char* kStamp = "2024-03-05 07:08:09.042";

// The clock counts its reads, so a test can prove that dropped entries never ask for the time.
// When failure is set it throws the same message the real provider uses.
class FixedTimestampProvider : public ITimestampProvider
{
public:
    std::string GetNow() const override
    {
        ++reads;
        if (failure)
        {
            throw XBrokenInvariantsError("Failed to get current time.");
        }
        return kStamp;
    }

    mutable int reads = 0;
    bool failure = false;
};

class LoggerTest : public ::testing::Test
{
protected:
    // Builds an expected line as stamp, " [", tag, "][ID=", id, "] ", message and a final "\n".
    std::string Line(const std::string& tag, const std::string& id, const std::string& message) const
    {
        return std::string(kStamp) + " [" + tag + "][ID=" + id + "] " + message + "\n";
    }

    // The message part of the only line written so far.
    std::string OnlyMessage() const
    {
        // Each caller clears the writes first, so exactly one line is expected here.
        EXPECT_EQ(m_output->writes.size(), 1u);
        if (m_output->writes.empty())
        {
            // This returns a visible marker instead of indexing an empty vector, so the caller's
            // comparison fails with a readable value.
            return "<nothing written>";
        }
        // Line("INF", "", "") is the stamp followed by " [INF][ID=] \n". Dropping its newline
        // gives the exact prefix of an Info line with an empty id. The check therefore assumes
        // every caller writes at Info level.
        const std::string prefix = Line("INF", "", "");
        const std::string& line = m_output->writes.front();
        // rfind(prefix, 0) == 0 is a starts-with test.
        EXPECT_EQ(line.rfind(prefix.substr(0, prefix.size() - 1), 0), 0u) << line;
        // For a prefix of size P, this takes line.size() - P characters from P - 1, which cuts off
        // the trailing newline. With message "abc", the line has P + 3 characters and the result
        // is the 3 characters "abc".
        return line.substr(prefix.size() - 1, line.size() - prefix.size());
    }

    std::shared_ptr<RecordingOutputHandler> m_output = std::make_shared<RecordingOutputHandler>();
    std::shared_ptr<FixedTimestampProvider> m_clock = std::make_shared<FixedTimestampProvider>();
    // The logger is declared after m_output and m_clock, so those are built first and handed in.
    // Moving this member above them would pass empty pointers.
    Logger m_logger{m_output, m_clock};
};

TEST_F(LoggerTest, WritesOneFormattedLinePerEntry)
{
    m_logger.SetLoggerId("42");
    m_logger.WriteLog(LogLevelEnum::Info, "connected");
    m_logger.SetLoggerId("");
    m_logger.WriteLog(LogLevelEnum::Error, "");
    // Plain WriteLog keeps empty ids and empty messages as full lines, and it passes embedded
    // newlines and trailing blanks through untouched.
    m_logger.WriteLog(LogLevelEnum::Warning, "two\nlines ");
    EXPECT_EQ(m_output->writes, (std::vector<std::string>{Line("INF", "42", "connected"), Line("ERR", "", ""),
                                                          Line("WRN", "", "two\nlines ")}));
}

TEST_F(LoggerTest, StartsWithInfoCutoffAndNoIdentifier)
{
    EXPECT_EQ(m_logger.GetLogLevelCutoff(), LogLevelEnum::Info);
    EXPECT_EQ(m_logger.GetLoggerId(), "");
    // Default cutoff is Info, so both Debug entries are dropped, and the zero read count proves
    // the clock was not consulted for them.
    m_logger.WriteLog(LogLevelEnum::Debug, "dropped");
    m_logger.WriteSanitizedLog(LogLevelEnum::Debug, "dropped");
    EXPECT_TRUE(m_output->writes.empty());
    EXPECT_EQ(m_clock->reads, 0);

    m_logger.SetLogLevelCutoff(LogLevelEnum::Debug);
    // An id with blanks and brackets is stored and printed exactly as given.
    m_logger.SetLoggerId("test-7 [x]");
    m_logger.WriteLog(LogLevelEnum::Debug, "kept");
    EXPECT_EQ(m_logger.GetLoggerId(), "test-7 [x]");
    EXPECT_EQ(m_output->writes, std::vector<std::string>{Line("DBG", "test-7 [x]", "kept")});
}

TEST_F(LoggerTest, TagsLevelsAndDropsThoseBelowCutoff)
{
    m_logger.SetLogLevelCutoff(LogLevelEnum::Warning);
    // Levels are compared numerically against the cutoff. With Warning as the cutoff, 0 to 2 go, 3
    // and 4 get their tags, and 5 and 99 pass but are tagged UNKNOWN.
    for (const int level : {0, 1, 2, 3, 4, 5, 99})
    {
        m_logger.WriteLog(static_cast<LogLevelEnum>(level), std::to_string(level));
    }
    EXPECT_EQ(m_output->writes,
              (std::vector<std::string>{Line("WRN", "", "3"), Line("ERR", "", "4"), Line("UNKNOWN", "", "5"),
                                        Line("UNKNOWN", "", "99")}));
}

TEST_F(LoggerTest, SanitizedEntryOfOnlyWhitespaceWritesNothing)
{
    m_logger.SetSanitizationHints({"secret"});
    // A message made only of spaces, tabs, carriage returns, line feeds, vertical tabs or form
    // feeds writes no line at all, with or without hints.
    m_logger.WriteSanitizedLog(LogLevelEnum::Error, " \t\r\n\n \r\n");
    m_logger.SetSanitizationHints({});
    m_logger.WriteSanitizedLog(LogLevelEnum::Error, "\n\v\f ");
    EXPECT_TRUE(m_output->writes.empty());
}

// Without hints the message is trimmed only at its ends. The inner blank line and the leading
// blank of " second" stay.
TEST_F(LoggerTest, WithoutHintsOnlyTheEndsAreTrimmed)
{
    m_logger.WriteSanitizedLog(LogLevelEnum::Info, "  first\n\n second  \r\n");
    EXPECT_EQ(OnlyMessage(), "first\n\n second");
}

TEST_F(LoggerTest, MasksWholeLinesHoldingAHintAndDropsBlankLines)
{
    m_logger.SetSanitizationHints({"secret"});
    // With a hint set, the text is split on CRLF or LF and each line is trimmed. Whitespace-only
    // lines are dropped. The first line holds "secret" in mixed case and is replaced whole.
    m_logger.WriteSanitizedLog(LogLevelEnum::Info, "PASS my-SeCrEt-value\r\n  \t \n   last line  ");
    EXPECT_EQ(OnlyMessage(), ">>MASKED<<\nlast line");
}

struct MaskingCase
{
    std::unordered_set<std::string> hints;
    std::string message;
    std::string expected;
};

TEST_F(LoggerTest, MatchesHintsCaseInsensitively)
{
    // In the third case, "PASS x" survives because "pw" is not inside it, while "PW=1" is masked.
    // An empty hint alone behaves like no hints. Next to a real hint, though, the per-line path
    // runs: the blank line goes and " both" is trimmed, but the empty hint masks nothing.
    const std::vector<MaskingCase> cases = {
        {{"SECRET"}, "a secret here", ">>MASKED<<"},
        {{"secret"}, "A SECRET HERE", ">>MASKED<<"},
        {{"bob", "pw"}, "USER Bob\nok\r\nPASS x\n\n\nPW=1", ">>MASKED<<\nok\nPASS x\n>>MASKED<<"},
        {{"bob"}, "first\n  user bob  \nlast", "first\n>>MASKED<<\nlast"},
        {{""}, "keep\n\n both ", "keep\n\n both"},
        {{"", "zz"}, "keep\n\n both ", "keep\nboth"},
    };
    for (const auto& c : cases)
    {
        // Writes are cleared each round because OnlyMessage expects exactly one line.
        m_output->writes.clear();
        m_logger.SetSanitizationHints(c.hints);
        m_logger.WriteSanitizedLog(LogLevelEnum::Info, c.message);
        EXPECT_EQ(OnlyMessage(), c.expected) << c.message;
    }
}

// Lines are trimmed before they are written: a secret that begins or ends with blanks, or is made of them,
// must be caught in the line as it came and, trimmed, in the line as it is written (an earlier stage may
// have trimmed it already).
TEST_F(LoggerTest, TrimmingNeverLetsASecretWithBlanksThrough)
{
    // A trailing-blank hint masks the line whether or not the blank survives, and so does a
    // leading-blank hint. A blanks-only hint masks a line ending in those blanks, but a two-blank
    // hint does not mask text that has only single blanks.
    const std::vector<MaskingCase> cases = {
        {{"Zq9Xtrail "}, "PASS Zq9Xtrail \r\n", ">>MASKED<<"},
        {{"Zq9Xtrail "}, "PASS Zq9Xtrail", ">>MASKED<<"},
        {{" Zq9Xlead"}, "PASS  Zq9Xlead\r\n", ">>MASKED<<"},
        {{" Zq9Xlead"}, "Zq9Xlead", ">>MASKED<<"},
        {{"   "}, "PASS   \r\nok", ">>MASKED<<\nok"},
        {{"\t \t"}, "USER u\nPASS \t \t", "USER u\n>>MASKED<<"},
        {{"  "}, "single blanks only", "single blanks only"},
    };
    for (const auto& c : cases)
    {
        m_output->writes.clear();
        m_logger.SetSanitizationHints(c.hints);
        m_logger.WriteSanitizedLog(LogLevelEnum::Info, c.message);
        EXPECT_EQ(OnlyMessage(), c.expected) << c.message;
        m_output->writes.clear();
        // The trace variant, here called with 1024, must mask each case exactly as
        // WriteSanitizedLog does.
        m_logger.WriteSanitizedTrace(LogLevelEnum::Info, c.message, 1024);
        EXPECT_EQ(OnlyMessage(), c.expected) << "trace: " << c.message;
    }
}

// Setting hints replaces the earlier set instead of adding to it, so "alpha" is written plainly.
TEST_F(LoggerTest, NewHintsReplaceEarlierOnes)
{
    m_logger.SetSanitizationHints({"alpha"});
    m_logger.SetSanitizationHints({"beta"});
    m_logger.WriteSanitizedLog(LogLevelEnum::Info, "alpha\nbeta");
    EXPECT_EQ(OnlyMessage(), "alpha\n>>MASKED<<");
}

// Plain WriteLog ignores the hints and does no trimming.
TEST_F(LoggerTest, PlainWriteNeverMasks)
{
    m_logger.SetSanitizationHints({"secret"});
    m_logger.WriteLog(LogLevelEnum::Info, " secret ");
    EXPECT_EQ(OnlyMessage(), " secret ");
}

TEST_F(LoggerTest, ClockFailuresReachTheCallerOutputFailuresDoNot)
{
    m_clock->failure = true;
    // A throwing clock stops the entry before anything is written and the exception reaches the
    // caller.
    EXPECT_THROW(m_logger.WriteLog(LogLevelEnum::Error, "lost"), XBrokenInvariantsError);
    EXPECT_TRUE(m_output->writes.empty());

    // A log that cannot be written (standard error closed or full) must not end the run that has a result
    // document to deliver.
    class FailingOutput : public IStreamOutputHandler
    {
    public:
        void WriteOutput(const std::string&) override
        {
            ++attempts;
            throw XInputOutputError("closed");
        }
        int attempts = 0;
    };
    const auto output = std::make_shared<FailingOutput>();
    Logger failing(output, std::make_shared<FixedTimestampProvider>());
    // Both write paths swallow the output error.
    EXPECT_NO_THROW(failing.WriteSanitizedLog(LogLevelEnum::Error, "x"));
    EXPECT_NO_THROW(failing.WriteLog(LogLevelEnum::Error, "y"));
    // The count of two shows each write still made its attempt.
    EXPECT_EQ(output->attempts, 2);
}

// The hints are the secrets themselves; the logger keeps a lower-case copy, which must not be left behind in
// freed memory when the hints are replaced or the logger goes.
TEST(LoggerSecretsTest, MaskingHintsAreWipedWhenReplacedAndWithTheLogger)
{
    // The set holds one long and one short secret. The lower-case form of the long one is what the
    // watch looks for in freed blocks.
    const std::string lowerCaseSecret = "zx9secretq-longer-than-a-short-string";
    const std::unordered_set<std::string> hints = {"Zx9SecretQ-LONGER-than-a-short-string", "SHORT9Q"};
    TestSupport::FreedMemoryWatch watchLong(lowerCaseSecret);
    {
        Logger logger(std::make_shared<RecordingOutputHandler>(), std::make_shared<FixedTimestampProvider>());
        logger.SetSanitizationHints(hints);
        // Setting the same hints twice, then other hints, then the first set again covers
        // replacement both with equal and with different sets. The final set is freed when the
        // logger leaves scope.
        logger.SetSanitizationHints(hints);
        logger.SetSanitizationHints({"other"});
        logger.SetSanitizationHints(hints);
    }
    EXPECT_EQ(watchLong.BlocksHoldingSecret(), 0u);
}

TEST(LoggerSecretsTest, ShortMaskingHintsAreWipedToo)
{
    const std::unordered_set<std::string> hints = {"SHORT9Q"};
    // The short secret gets its own watch, so a short lowered copy must be wiped as well as a long
    // one.
    TestSupport::FreedMemoryWatch watchShort("short9q");
    {
        Logger logger(std::make_shared<RecordingOutputHandler>(), std::make_shared<FixedTimestampProvider>());
        logger.SetSanitizationHints(hints);
        logger.SetSanitizationHints({"other"});
        logger.SetSanitizationHints(hints);
    }
    EXPECT_EQ(watchShort.BlocksHoldingSecret(), 0u);
}

}  // namespace
