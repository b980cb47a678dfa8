#pragma once

#include <string>

#include "QelLibrary/Reporting/FormattedOutput.h"
#include "QelLibrary/Reporting/OutputSettings.h"
#include "QelLibrary/Reporting/ProbeReport.h"

namespace QelLibrary::Reporting
{
// The states of a monitoring plugin; each state's number is the plugin's exit status.
enum class NagiosStateEnum
{
    Ok = 0,
    Warning = 1,
    Critical = 2,
    Unknown = 3
};

// The one status line of a run with a result, "<SERVICE> <STATE> - <summary>|<performance data>\n", as the
// Monitoring Plugins guidelines have it: CRITICAL with the error key and details when the test failed, else
// WARNING or CRITICAL when the whole run took longer than a threshold of `settings`, else OK. The performance
// data holds every figure of the report ('time', the whole run, carries the thresholds).
FormattedOutput FormatNagiosStatus(const ProbeReport& report, const OutputSettings& settings);

// The status line of a run that has no result: "<SERVICE> UNKNOWN - <message>\n", exit status 3.
FormattedOutput FormatNagiosUnknown(const std::string& service, const std::string& message);
}  // namespace QelLibrary::Reporting
