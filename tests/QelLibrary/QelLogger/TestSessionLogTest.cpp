#include "QelLibrary/QelLogger/TestSessionLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/Serialization/XJsonError.h"
#include "TestSupport/RecordingLogger.h"

using QelLibrary::QelLogger::LogLevelEnum;
using TestSupport::RecordingLogger;

TEST(TestSessionLogTest, DebugLinesPassOnlyInDebugModeAndSecretsBecomeHints)
{
    for (const bool debugMode : {true, false})
    {
        RecordingLogger logger;
        QelLibrary::QelLogger::ConfigureForTest(logger, "test-9", debugMode, {"alice", "s3cret"});
        EXPECT_EQ(logger.GetLoggerId(), "test-9");
        EXPECT_EQ(logger.GetLogLevelCutoff(), debugMode ? LogLevelEnum::Debug : LogLevelEnum::Info);
        EXPECT_EQ(logger.hints, (std::unordered_set<std::string>{"alice", "s3cret"}));
    }
}

// A log line holds at most one line of a multi-line secret (a private key), so each line is a hint of its
// own.
TEST(TestSessionLogTest, EveryLineOfAMultiLineSecretBecomesAHint)
{
    RecordingLogger logger;
    // A one-line secret stays whole, blanks and all (the logger matches it trimmed and untrimmed); an empty
    // one hides nothing.
    QelLibrary::QelLogger::ConfigureForTest(
        logger, "test-9", false,
        {"-----BEGIN KEY-----\r\n b3Blbn \n  \nNzaC1r\n-----END KEY-----\n", " pw ", ""});
    EXPECT_EQ(logger.hints, (std::unordered_set<std::string>{"-----BEGIN KEY-----", "b3Blbn", "NzaC1r",
                                                             "-----END KEY-----", " pw "}));
}

TEST(TestSessionLogTest, HelpTextEndsTheRunOnlyWhenThereIsOne)
{
    RecordingLogger logger;
    EXPECT_FALSE(QelLibrary::QelLogger::LogHelpText(logger, ""));
    EXPECT_TRUE(logger.entries.empty());
    EXPECT_TRUE(QelLibrary::QelLogger::LogHelpText(logger, "Usage: {} is not a placeholder here"));
    ASSERT_EQ(logger.entries.size(), 1u);
    EXPECT_EQ(logger.entries[0].level, LogLevelEnum::Info);
    EXPECT_EQ(logger.entries[0].message, "Usage: {} is not a placeholder here");
}

// A document that cannot be built or written is the run's failure (status 1, one error line); any other
// exception is not the writer's to swallow.
// A document that could not be built has status 1; one built but not written has a status of its own.
TEST(TestSessionLogTest, ResultWriteFailuresBecomeTheirStatusWithTheirMessage)
{
    struct Case
    {
        const char* name;
        std::function<void()> write;
        int status;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"written", [] {}, 0, {}},
        {"json", [] { throw QelLibrary::Serialization::XJsonError("bad document"); }, 1, {"bad document"}},
        {"output",
         [] { throw QelLibrary::IoHandler::XInputOutputError("closed pipe"); },
         2,
         {"The result document could not be written. closed pipe"}},
    };
    for (const Case& testCase : cases)
    {
        RecordingLogger logger;
        EXPECT_EQ(QelLibrary::QelLogger::WriteResultOrLogFailure(logger, testCase.write), testCase.status)
            << testCase.name;
        std::vector<std::string> errors;
        for (const RecordingLogger::Entry& entry : logger.entries)
        {
            EXPECT_EQ(entry.level, LogLevelEnum::Error) << testCase.name;
            errors.push_back(entry.message);
        }
        EXPECT_EQ(errors, testCase.errors) << testCase.name;
    }

    RecordingLogger logger;
    EXPECT_THROW(QelLibrary::QelLogger::WriteResultOrLogFailure(
                     logger, [] { throw std::logic_error("not a document failure"); }),
                 std::logic_error);
}
