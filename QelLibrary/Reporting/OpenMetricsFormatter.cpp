/*
 * Writes a probe report as OpenMetrics text through MetricsText, which accumulates lines. Family
 * writes a family's TYPE, optional UNIT and HELP lines. Sample writes one sample with the report's
 * test_id, protocol and host labels followed by its own. Finish appends the closing "# EOF".
 * FormatOpenMetrics calls Family before each family's samples and calls Finish once, last, because
 * Finish moves the text out.
 */
#include "QelLibrary/Reporting/OpenMetricsFormatter.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace QelLibrary::Reporting
{
namespace
{
using Labels = std::vector<std::pair<std::string, std::string>>;

// Backslash, double quote and line feed are the characters a label value escapes.
std::string EscapedLabelValue(const std::string& value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (const char character : value)
    {
        switch (character)
        {
            case '\\':
                escaped += "\\\\";
                break;
            case '"':
                escaped += "\\\"";
                break;
            case '\n':
                escaped += "\\n";
                break;
            default:
                escaped += character;
        }
    }
    return escaped;
}

class MetricsText
{
public:
    explicit MetricsText(const ProbeReport& report)
        : m_commonLabels{{"test_id", report.testId}, {"protocol", report.protocol}, {"host", report.host}}
    {
    }

    void Family(const std::string& name, const std::string& type, const std::string& unit,
                const std::string& help)
    {
        m_text += "# TYPE " + name + " " + type + "\n";
        if (!unit.empty())
        {
            m_text += "# UNIT " + name + " " + unit + "\n";
        }
        m_text += "# HELP " + name + " " + help + "\n";
    }

    void Sample(const std::string& name, const Labels& ownLabels, const std::string& value)
    {
        std::string labels;
        // Common labels come first, then the sample's own, and an empty value drops its label. For
        // example, a passed test with an empty host gives
        // qel_probe_success{test_id="t1",protocol="ftp"} 1.
        for (const Labels* group : std::initializer_list<const Labels*>{&m_commonLabels, &ownLabels})
        {
            for (const auto& [label, labelValue] : *group)
            {
                if (!labelValue.empty())
                {
                    labels +=
                        (labels.empty() ? "" : ",") + label + "=\"" + EscapedLabelValue(labelValue) + "\"";
                }
            }
        }
        m_text += name + (labels.empty() ? "" : "{" + labels + "}") + " " + value + "\n";
    }

    // Moving out leaves m_text valid but unspecified, so a second Finish has no defined content.
    std::string Finish() { return std::move(m_text) + "# EOF\n"; }

private:
    Labels m_commonLabels;
    std::string m_text;
};
}  // namespace

std::string FormatOpenMetrics(const ProbeReport& report)
{
    MetricsText text(report);
    // An empty error key means the test passed; this drives both the success value and the
    // error-info family.
    const bool passed = report.errorKey.empty();
    text.Family("qel_probe_success", "gauge", "", "1 when the test passed, 0 when it failed.");
    // The success family is written unconditionally, so a report with no figures still yields one
    // sample before "# EOF".
    text.Sample("qel_probe_success", {}, passed ? "1" : "0");

    // The whole run is the sum of the phase durations, and it is present only when at least one
    // phase was recorded.
    if (const std::optional<int64_t> wholeRun = report.WholeRunMilliseconds())
    {
        text.Family("qel_probe_duration_seconds", "gauge", "seconds",
                    "The whole run: every phase from name resolution to the last operation.");
        text.Sample("qel_probe_duration_seconds", {}, SecondsText(*wholeRun));
    }
    // A family's TYPE and HELP lines are written only when it has at least one sample.
    if (!report.durations.empty())
    {
        text.Family("qel_phase_duration_seconds", "gauge", "seconds", "Duration of each phase that ran.");
        for (const ProbeReport::PhaseDuration& duration : report.durations)
        {
            text.Sample("qel_phase_duration_seconds", {{"phase", duration.phase}},
                        SecondsText(duration.milliseconds));
        }
    }
    if (!report.transfers.empty())
    {
        text.Family("qel_transfer_bytes", "gauge", "bytes", "Bytes moved or reported by each operation.");
        for (const ProbeReport::ByteCount& transfer : report.transfers)
        {
            text.Sample("qel_transfer_bytes", {{"operation", transfer.operation}},
                        std::to_string(transfer.bytes));
        }
    }
    if (report.exitStatus)
    {
        text.Family("qel_ssh_exit_status", "gauge", "", "Exit status of the remote shell.");
        text.Sample("qel_ssh_exit_status", {}, std::to_string(*report.exitStatus));
    }
    if (!passed)
    {
        // A gauge rather than OpenMetrics' info type: the node exporter's text-file collector reads the
        // older text format, which knows no info type and would refuse the whole file.
        text.Family("qel_probe_error_info", "gauge", "", "Why the test failed: its error key and details.");
        // Empty details drop their label, leaving only the key beside the common labels.
        text.Sample("qel_probe_error_info", {{"key", report.errorKey}, {"details", report.errorDetails}},
                    "1");
    }
    return text.Finish();
}
}  // namespace QelLibrary::Reporting
