#pragma once

#include <string>

#include "QelLibrary/Reporting/ProbeReport.h"

namespace QelLibrary::Reporting
{
// The report as OpenMetrics text ending in "# EOF\n": one gauge family per figure (qel_probe_success,
// qel_probe_duration_seconds, qel_phase_duration_seconds, qel_transfer_bytes, qel_ssh_exit_status) and
// qel_probe_error_info, 1 with the error key and details as labels, when the test failed; each sample
// labelled with test_id, protocol and host (a label whose value is empty is left out, which OpenMetrics reads
// the same). A family whose figure is absent is left out whole.
std::string FormatOpenMetrics(const ProbeReport& report);

// The error key of the text written for input that no test could be run with.
inline constexpr char InvalidInputErrorKey[] = "invalid-input";
}  // namespace QelLibrary::Reporting
