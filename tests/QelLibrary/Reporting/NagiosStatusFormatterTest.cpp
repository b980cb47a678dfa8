/*
 * Tests FormatNagiosStatus and FormatNagiosUnknown, which turn a ProbeReport into one Nagios
 * plugin line and an exit status. The statuses are 0 OK, 1 WARNING, 2 CRITICAL and 3 UNKNOWN. An
 * error key makes the run CRITICAL whatever the thresholds. Otherwise the whole run, the sum of
 * all phase durations, is compared against the critical threshold first and the warning threshold
 * second; a value equal to a threshold is not over it. After "|" the performance data lists the
 * total time with the thresholds, then each phase and transfer. A "|" inside free text is turned
 * into "/".
 */
#include "QelLibrary/Reporting/NagiosStatusFormatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using QelLibrary::Reporting::FormatNagiosStatus;
using QelLibrary::Reporting::FormatNagiosUnknown;
using QelLibrary::Reporting::FormattedOutput;
using QelLibrary::Reporting::OutputSettings;
using QelLibrary::Reporting::ProbeReport;

// An FTP run of 1.500 s in all: 0.250 s of phases and a 1.250 s login.
ProbeReport FtpRun()
{
    ProbeReport report;
    report.service = "FTP";
    report.protocol = "ftp";
    report.host = "ftp.example";
    report.port = 2121;
    // The phases sum to 1 + 9 + 1250 + 240 = 1500 ms, printed "1.500". The 250 ms document total
    // is reported separately as 'duration'.
    report.durations = {{"dns", 1}, {"connect", 9}, {"login", 1250}, {"upload", 240}};
    report.documentTotalMilliseconds = 250;
    report.transfers = {{"upload", 10000}};
    return report;
}

// An empty optional means that threshold is not set.
OutputSettings Thresholds(std::optional<double> warning, std::optional<double> critical)
{
    OutputSettings settings;
    settings.warningSeconds = warning;
    settings.criticalSeconds = critical;
    return settings;
}

struct StateCase
{
    std::string name;
    OutputSettings settings;
    std::string errorKey;
    std::string expectedStart;  // the line up to the bar
    int expectedExitStatus;
};

TEST(NagiosStatusFormatterTest, StateFollowsTheErrorFirstThenTheThresholdsOfTheWholeRun)
{
    const std::string timeOut = "FTP CRITICAL - kq-ftp.results.error.upload.timeout: Operation timed out";
    // A 1.5 s threshold against a 1.500 s run stays OK. Thresholds print in short form, so 1.25
    // shows as "1.25 s" and 1 as "1 s". When both thresholds are exceeded, the critical one is
    // named.
    const std::vector<StateCase> cases = {
        {"no thresholds", Thresholds({}, {}), "",
         "FTP OK - 1.500 second response time on ftp.example port 2121", 0},
        {"under both", Thresholds(2, 5), "", "FTP OK - 1.500 second response time on ftp.example port 2121",
         0},
        {"on the warning threshold is not over it", Thresholds(1.5, {}), "", "FTP OK - 1.500", 0},
        {"over warning", Thresholds(1.25, 5), "",
         "FTP WARNING - 1.500 second response time on ftp.example port 2121, over the warning threshold of "
         "1.25 s",
         1},
        {"over critical too", Thresholds(0.5, 1), "",
         "FTP CRITICAL - 1.500 second response time on ftp.example port 2121, over the critical threshold of "
         "1 s",
         2},
        {"critical alone", Thresholds({}, 0.1), "", "FTP CRITICAL - 1.500", 2},
        // The login counts: the document's own total (0.250 s) is under the threshold, the run is not.
        {"login is part of the run", Thresholds(0.3, {}), "", "FTP WARNING - 1.500", 1},
        {"error whatever the thresholds", Thresholds(100, 200), "kq-ftp.results.error.upload.timeout",
         timeOut, 2},
    };
    for (const StateCase& c : cases)
    {
        ProbeReport report = FtpRun();
        report.errorKey = c.errorKey;
        report.errorDetails = c.errorKey.empty() ? "" : "Operation timed out";
        const FormattedOutput output = FormatNagiosStatus(report, c.settings);
        // Only the start of the line is compared, so a case can pin just the state and the time.
        EXPECT_EQ(output.text.rfind(c.expectedStart, 0), 0u) << c.name << ": " << output.text;
        EXPECT_EQ(output.exitStatus, c.expectedExitStatus) << c.name;
        // The single newline must be the last character, keeping the output to one line.
        EXPECT_EQ(output.text.find('\n'), output.text.size() - 1) << c.name << ": one line";
    }
}

TEST(NagiosStatusFormatterTest, PerformanceDataHoldsEveryFigureWithTheThresholdsOnTheWholeRun)
{
    ProbeReport report = FtpRun();
    // Only 'time' carries the thresholds. Phases leave the warning and critical slots empty and
    // use a minimum of 0. A transfer is named after its operation plus "_bytes", with unit B.
    EXPECT_EQ(FormatNagiosStatus(report, Thresholds(2.5, 10)).text,
              "FTP OK - 1.500 second response time on ftp.example port 2121|'time'=1.500s;2.5;10;0 "
              "'dns'=0.001s;;;0 'connect'=0.009s;;;0 'login'=1.250s;;;0 'upload'=0.240s;;;0 "
              "'duration'=0.250s;;;0 'upload_bytes'=10000B;;;0\n");

    ProbeReport ssh;
    ssh.service = "SSH";
    ssh.host = "10.0.0.1";
    ssh.port = 22;
    ssh.durations = {{"authentication", 12}, {"command_execution", 30}};
    ssh.transfers = {{"command_output", 6}};
    ssh.exitStatus = -1;
    // 12 + 30 = 42 ms gives "0.042". Without a document total there is no 'duration' figure. The
    // exit status appears both in the text and as a unitless 'exit_status' figure.
    EXPECT_EQ(FormatNagiosStatus(ssh, {}).text,
              "SSH OK - 0.042 second response time on 10.0.0.1 port 22, exit status -1|'time'=0.042s;;;0 "
              "'authentication'=0.012s;;;0 'command_execution'=0.030s;;;0 'command_output_bytes'=6B;;;0 "
              "'exit_status'=-1\n");
}

TEST(NagiosStatusFormatterTest, RunWithoutFiguresHasNoPerformanceDataAndTheBarCannotBeFaked)
{
    ProbeReport report;
    report.service = "SSH";
    report.errorKey = "kq-ssh.results.error.handshake-failure";
    report.errorDetails = "peer said |'time'=0s";
    // With no durations there is no "|" section, and the "|" in the details becomes "/", so the
    // text cannot start a section of its own.
    EXPECT_EQ(FormatNagiosStatus(report, Thresholds(1, 2)).text,
              "SSH CRITICAL - kq-ssh.results.error.handshake-failure: peer said /'time'=0s\n");

    report.errorKey.clear();
    report.errorDetails.clear();
    report.host = "h";
    report.port = 22;
    // With no duration to compare, zero thresholds cannot trip and the run reads "passed".
    EXPECT_EQ(FormatNagiosStatus(report, Thresholds(0, 0)).text, "SSH OK - passed on h port 22\n");
}

TEST(NagiosStatusFormatterTest, UnknownCarriesTheMessageAndExitStatusThree)
{
    const FormattedOutput output = FormatNagiosUnknown("FTP", "Invalid test input: URL a|b is bad");
    // The "|" in the message is turned into "/" here as well.
    EXPECT_EQ(output.text, "FTP UNKNOWN - Invalid test input: URL a/b is bad\n");
    EXPECT_EQ(output.exitStatus, 3);
}
}  // namespace
