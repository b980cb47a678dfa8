/*
 * Tests WriteFormattedResult and WriteInvalidInputResult, which write a probe's outcome to an
 * output handler as JSON, Nagios or OpenMetrics and return the exit status. JSON output comes from
 * the document-writing callback. Nagios and OpenMetrics output comes from a ProbeReport that a
 * second callback builds on demand. RecordingLogger and RecordingOutputHandler capture what is
 * logged and written. FailingOutputHandler stands for output that cannot be written, so the tests
 * can check the status and the single log entry for that case.
 */
#include "QelLibrary/Reporting/ResultOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/Serialization/XJsonError.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/RecordingOutputHandler.h"

namespace
{
using QelLibrary::Reporting::OutputFormatEnum;
using QelLibrary::Reporting::OutputSettings;
using QelLibrary::Reporting::ProbeReport;
using QelLibrary::Reporting::WriteFormattedResult;
using QelLibrary::Reporting::WriteInvalidInputResult;

// Standard output closed or full: every write fails as the stream handler reports it.
class FailingOutputHandler : public QelLibrary::IoHandler::IStreamOutputHandler
{
public:
    // Every write throws the same XInputOutputError the stream handler raises, which drives the
    // unwritable-output path.
    void WriteOutput(const std::string&) override
    {
        throw QelLibrary::IoHandler::XInputOutputError("Failure while writing to output stream.");
    }
};

// A failed authentication with one DNS duration; its error key turns the Nagios result into
// CRITICAL.
ProbeReport FailedLogin()
{
    ProbeReport report;
    report.service = "SFTP";
    report.protocol = "sftp";
    report.errorKey = "kq-ftp.results.error.command-failure.authentication";
    report.durations = {{"dns", 1}};
    return report;
}

// Default settings except for the output format.
OutputSettings Format(OutputFormatEnum format)
{
    OutputSettings settings;
    settings.format = format;
    return settings;
}

TEST(ResultOutputTest, EachFormatWritesOnceAndReturnsItsExitStatus)
{
    struct Case
    {
        OutputFormatEnum format;
        std::string expectedStart;
        int expectedExitStatus;
    };
    // Nagios returns 2 for a report that carries an error key, while JSON and OpenMetrics return 0
    // for the same failed login.
    const Case cases[] = {
        {OutputFormatEnum::Json, "{\"document\":1}", 0},
        {OutputFormatEnum::Nagios, "SFTP CRITICAL - kq-ftp.results.error.command-failure.authentication|", 2},
        {OutputFormatEnum::OpenMetrics, "# TYPE qel_probe_success gauge\n", 0},
    };
    for (const Case& c : cases)
    {
        TestSupport::RecordingLogger logger;
        TestSupport::RecordingOutputHandler output;
        int reportsMade = 0;
        // The first lambda counts how many times the report is built; the second writes the JSON
        // document.
        const int exitStatus = WriteFormattedResult(
            logger, output, Format(c.format),
            [&]
            {
                ++reportsMade;
                return FailedLogin();
            },
            [](std::ostream& stream) { stream << "{\"document\":1}"; });
        EXPECT_EQ(exitStatus, c.expectedExitStatus) << c.expectedStart;
        ASSERT_EQ(output.writes.size(), 1u) << c.expectedStart;
        // rfind(prefix, 0) returns 0 only when the single write starts with the expected text.
        EXPECT_EQ(output.writes[0].rfind(c.expectedStart, 0), 0u) << output.writes[0];
        // JSON never builds the report; Nagios and OpenMetrics build it exactly once.
        EXPECT_EQ(reportsMade, c.format == OutputFormatEnum::Json ? 0 : 1);
    }
}

TEST(ResultOutputTest, UnwritableOutputIsStatusTwoInEveryFormat)
{
    for (const OutputFormatEnum format :
         {OutputFormatEnum::Json, OutputFormatEnum::Nagios, OutputFormatEnum::OpenMetrics})
    {
        TestSupport::RecordingLogger logger;
        FailingOutputHandler output;
        // A failed write gives status 2 whatever the format.
        EXPECT_EQ(WriteFormattedResult(
                      logger, output, Format(format), [] { return ProbeReport(); },
                      [](std::ostream& stream) { stream << "{}"; }),
                  2);
        // The failure gives exactly one log entry: a fixed sentence followed by the exception's
        // own message.
        ASSERT_EQ(logger.entries.size(), 1u);
        EXPECT_EQ(logger.entries[0].message,
                  "The result document could not be written. Failure while writing to output stream.");
    }
}

TEST(ResultOutputTest, ResultThatCannotBeBuiltIsStatusOneAndNothingIsWritten)
{
    TestSupport::RecordingLogger logger;
    TestSupport::RecordingOutputHandler output;
    // Building the report throws XJsonError, which gives status 1 and leaves no partial output.
    const int exitStatus = WriteFormattedResult(
        logger, output, Format(OutputFormatEnum::Nagios),
        []() -> ProbeReport { throw QelLibrary::Serialization::XJsonError("bad return code"); },
        [](std::ostream&) {});
    EXPECT_EQ(exitStatus, 1);
    EXPECT_TRUE(output.writes.empty());
}

TEST(ResultOutputTest, InvalidInputIsSilentInJsonUnknownInNagiosAndAFailedProbeInOpenMetrics)
{
    const std::string message = "Expected option(-u) is not provided.";
    {
        TestSupport::RecordingLogger logger;
        TestSupport::RecordingOutputHandler output;
        // Invalid input writes nothing in JSON and returns 1.
        EXPECT_EQ(WriteInvalidInputResult(logger, output, OutputFormatEnum::Json, "FTP", message), 1);
        EXPECT_TRUE(output.writes.empty());
    }
    {
        TestSupport::RecordingLogger logger;
        TestSupport::RecordingOutputHandler output;
        // Nagios reports invalid input as UNKNOWN, status 3, on one line.
        EXPECT_EQ(WriteInvalidInputResult(logger, output, OutputFormatEnum::Nagios, "FTP", message), 3);
        EXPECT_EQ(output.writes,
                  std::vector<std::string>{"FTP UNKNOWN - Invalid test input: " + message + "\n"});
    }
    {
        TestSupport::RecordingLogger logger;
        TestSupport::RecordingOutputHandler output;
        // OpenMetrics returns 0 and reports a failed probe instead. The "SSH" service name appears
        // lower-cased as the protocol label, and the error info carries the key "invalid-input"
        // and the message.
        EXPECT_EQ(WriteInvalidInputResult(logger, output, OutputFormatEnum::OpenMetrics, "SSH", message), 0);
        ASSERT_EQ(output.writes.size(), 1u);
        EXPECT_NE(output.writes[0].find("qel_probe_success{protocol=\"ssh\"} 0\n"), std::string::npos);
        EXPECT_NE(output.writes[0].find("qel_probe_error_info{protocol=\"ssh\",key=\"invalid-input\",details="
                                        "\"Invalid test input: " +
                                        message + "\"} 1\n"),
                  std::string::npos);
    }
}
}  // namespace
