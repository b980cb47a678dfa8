/*
 * Builds the one-line monitoring-plugin output for a probe report. FormatNagiosStatus computes the
 * whole-run time once and renders the performance data from it and the report's figures. It then
 * picks the state in this order: a test error first, then the critical threshold, then the warning
 * threshold, else OK. StatusLine assembles every line and turns the state's number into the exit
 * status. FormatNagiosUnknown uses the same assembly with no performance data.
 */
#include "QelLibrary/Reporting/NagiosStatusFormatter.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace QelLibrary::Reporting
{
namespace
{
// Any value other than the three named states, including Unknown itself, reads UNKNOWN.
const char* StateName(NagiosStateEnum state)
{
    switch (state)
    {
        case NagiosStateEnum::Ok:
            return "OK";
        case NagiosStateEnum::Warning:
            return "WARNING";
        case NagiosStateEnum::Critical:
            return "CRITICAL";
        default:
            return "UNKNOWN";
    }
}

// The shortest decimal that reads back as the same number: a threshold is shown as it was given.
std::string ThresholdText(double seconds)
{
    std::array<char, 64> buffer{};
    // For example, 0.5 prints "0.5" and 10 prints "10"; 64 bytes exceed the longest such form of a
    // double.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds);
    return std::string(buffer.data(), written.ptr);
}

// The bar separates the summary from the performance data: it cannot stand in the summary itself.
std::string SummaryText(std::string text)
{
    std::replace(text.begin(), text.end(), '|', '/');
    return text;
}

bool Exceeds(int64_t milliseconds, const std::optional<double>& thresholdSeconds)
{
    // The comparison is strict: with a 2 s threshold, 2000 ms passes and 2001 ms exceeds. An
    // absent threshold never triggers.
    return thresholdSeconds && static_cast<double>(milliseconds) > *thresholdSeconds * 1000.0;
}

std::string ResponseSummary(const ProbeReport& report, const std::optional<int64_t>& wholeRun)
{
    // With a measured run this reads "0.042 second response time on <host> port 21"; with no phase
    // measured it reads "passed on <host> port 21".
    std::string summary = wholeRun ? SecondsText(*wholeRun) + " second response time on " : "passed on ";
    summary += report.host + " port " + std::to_string(report.port);
    if (report.exitStatus)
    {
        summary += ", exit status " + std::to_string(*report.exitStatus);
    }
    return summary;
}

std::string PerformanceItem(const std::string& label, const std::string& valueAndUnit,
                            const std::string& thresholdsAndMinimum)
{
    return " '" + label + "'=" + valueAndUnit + thresholdsAndMinimum;
}

std::string PerformanceData(const ProbeReport& report, const OutputSettings& settings,
                            const std::optional<int64_t>& wholeRun)
{
    std::string data;
    if (wholeRun)
    {
        // An absent threshold leaves its field empty, so "'time'=1.500s;2;;0" carries only a
        // warning of 2 seconds.
        const auto threshold = [](const std::optional<double>& seconds)
        { return seconds ? ThresholdText(*seconds) : std::string(); };
        data += PerformanceItem(
            "time", SecondsText(*wholeRun) + "s",
            ";" + threshold(settings.warningSeconds) + ";" + threshold(settings.criticalSeconds) + ";0");
    }
    for (const ProbeReport::PhaseDuration& duration : report.durations)
    {
        // Phase items carry a minimum of 0 but no thresholds.
        data += PerformanceItem(duration.phase, SecondsText(duration.milliseconds) + "s", ";;;0");
    }
    if (report.documentTotalMilliseconds)
    {
        data += PerformanceItem("duration", SecondsText(*report.documentTotalMilliseconds) + "s", ";;;0");
    }
    for (const ProbeReport::ByteCount& transfer : report.transfers)
    {
        data += PerformanceItem(transfer.operation + "_bytes", std::to_string(transfer.bytes) + "B", ";;;0");
    }
    if (report.exitStatus)
    {
        // The exit status carries no unit, thresholds or minimum.
        data += PerformanceItem("exit_status", std::to_string(*report.exitStatus), "");
    }
    // Items are separated by spaces; the first needs none after the bar.
    return data.empty() ? data : data.substr(1);
}

FormattedOutput StatusLine(const std::string& service, NagiosStateEnum state, const std::string& summary,
                           const std::string& performanceData)
{
    std::string line = service + " " + StateName(state) + " - " + SummaryText(summary);
    if (!performanceData.empty())
    {
        line += "|" + performanceData;
    }
    // The state's enumerator value is the exit status, 0 to 3.
    return {line + "\n", static_cast<int>(state)};
}
}  // namespace

FormattedOutput FormatNagiosStatus(const ProbeReport& report, const OutputSettings& settings)
{
    // This is computed once, so the 'time' item and the summary show the same figure.
    const std::optional<int64_t> wholeRun = report.WholeRunMilliseconds();
    const std::string performanceData = PerformanceData(report, settings, wholeRun);
    // A failed test is CRITICAL whatever its timings, and its performance data is still reported.
    if (!report.errorKey.empty())
    {
        const std::string details = report.errorDetails.empty() ? "" : ": " + report.errorDetails;
        return StatusLine(report.service, NagiosStateEnum::Critical, report.errorKey + details,
                          performanceData);
    }
    const std::string summary = ResponseSummary(report, wholeRun);
    // Critical is tested before warning, so a run over both thresholds is CRITICAL: at 3000 ms,
    // with a warning of 1 and a critical of 2, this branch is taken.
    if (wholeRun && Exceeds(*wholeRun, settings.criticalSeconds))
    {
        return StatusLine(
            report.service, NagiosStateEnum::Critical,
            summary + ", over the critical threshold of " + ThresholdText(*settings.criticalSeconds) + " s",
            performanceData);
    }
    if (wholeRun && Exceeds(*wholeRun, settings.warningSeconds))
    {
        return StatusLine(
            report.service, NagiosStateEnum::Warning,
            summary + ", over the warning threshold of " + ThresholdText(*settings.warningSeconds) + " s",
            performanceData);
    }
    return StatusLine(report.service, NagiosStateEnum::Ok, summary, performanceData);
}

FormattedOutput FormatNagiosUnknown(const std::string& service, const std::string& message)
{
    return StatusLine(service, NagiosStateEnum::Unknown, message, "");
}
}  // namespace QelLibrary::Reporting
