/*
 * Tests FormatOpenMetrics, which writes a ProbeReport as OpenMetrics text ending in "# EOF". Each
 * family has TYPE, optional UNIT and HELP lines, and its samples carry test_id, protocol and host
 * labels. A passed run adds families for the whole duration, each phase, each transfer and the SSH
 * exit status. A failed run without figures gets only success 0 and an error-info sample.
 */
#include "QelLibrary/Reporting/OpenMetricsFormatter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using QelLibrary::Reporting::FormatOpenMetrics;
using QelLibrary::Reporting::ProbeReport;

TEST(OpenMetricsFormatterTest, PassedRunHasOneFamilyPerFigureAndEndsInEof)
{
    ProbeReport report;
    report.protocol = "ssh";
    report.testId = "t-1";
    report.host = "::1";
    // A measured zero still yields a "0.000" phase sample. The whole run is 0 + 1042 = 1042 ms,
    // printed "1.042".
    report.durations = {{"dns", 0}, {"command_execution", 1042}};
    report.transfers = {{"command_output", 6}};
    report.exitStatus = 0;
    EXPECT_EQ(
        FormatOpenMetrics(report),
        "# TYPE qel_probe_success gauge\n"
        "# HELP qel_probe_success 1 when the test passed, 0 when it failed.\n"
        "qel_probe_success{test_id=\"t-1\",protocol=\"ssh\",host=\"::1\"} 1\n"
        "# TYPE qel_probe_duration_seconds gauge\n"
        "# UNIT qel_probe_duration_seconds seconds\n"
        "# HELP qel_probe_duration_seconds The whole run: every phase from name resolution to the last "
        "operation.\n"
        "qel_probe_duration_seconds{test_id=\"t-1\",protocol=\"ssh\",host=\"::1\"} 1.042\n"
        "# TYPE qel_phase_duration_seconds gauge\n"
        "# UNIT qel_phase_duration_seconds seconds\n"
        "# HELP qel_phase_duration_seconds Duration of each phase that ran.\n"
        "qel_phase_duration_seconds{test_id=\"t-1\",protocol=\"ssh\",host=\"::1\",phase=\"dns\"} 0.000\n"
        "qel_phase_duration_seconds{test_id=\"t-1\",protocol=\"ssh\",host=\"::1\",phase=\"command_"
        "execution\"} 1.042\n"
        "# TYPE qel_transfer_bytes gauge\n"
        "# UNIT qel_transfer_bytes bytes\n"
        "# HELP qel_transfer_bytes Bytes moved or reported by each operation.\n"
        "qel_transfer_bytes{test_id=\"t-1\",protocol=\"ssh\",host=\"::1\",operation=\"command_output\"} 6\n"
        "# TYPE qel_ssh_exit_status gauge\n"
        "# HELP qel_ssh_exit_status Exit status of the remote shell.\n"
        "qel_ssh_exit_status{test_id=\"t-1\",protocol=\"ssh\",host=\"::1\"} 0\n"
        "# EOF\n");
}

TEST(OpenMetricsFormatterTest, FailedRunWithoutFiguresHasOnlySuccessAndTheEscapedError)
{
    ProbeReport report;
    report.protocol = "ftp";
    report.testId = "quote\" back\\slash\nline";
    report.errorKey = "common.results.error.dns-resolution-failure";
    report.errorDetails = "Name \"x\" not found";
    EXPECT_EQ(FormatOpenMetrics(report),
              "# TYPE qel_probe_success gauge\n"
              "# HELP qel_probe_success 1 when the test passed, 0 when it failed.\n"
              "qel_probe_success{test_id=\"quote\\\" back\\\\slash\\nline\",protocol=\"ftp\"} 0\n"
              "# TYPE qel_probe_error_info gauge\n"
              "# HELP qel_probe_error_info Why the test failed: its error key and details.\n"
              "qel_probe_error_info{test_id=\"quote\\\" back\\\\slash\\nline\",protocol=\"ftp\","
              "key=\"common.results.error.dns-resolution-failure\",details=\"Name \\\"x\\\" not found\"} 1\n"
              "# EOF\n");
}
}  // namespace
