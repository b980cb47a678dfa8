/*
 * Records a report's measured phase durations, sums them for the whole run, and renders
 * milliseconds as seconds text for both monitoring formats.
 */
#include "QelLibrary/Reporting/ProbeReport.h"

#include <cstdlib>

namespace QelLibrary::Reporting
{
void ProbeReport::AddDuration(const std::string& phase, const QelDomain::Milliseconds& duration)
{
    // A duration that tests false is not recorded, so a report with no measured phase has no
    // whole-run time.
    if (duration)
    {
        durations.push_back({phase, duration.GetValue()});
    }
}

std::optional<int64_t> ProbeReport::WholeRunMilliseconds() const
{
    if (durations.empty())
    {
        return std::nullopt;
    }
    int64_t total = 0;
    for (const PhaseDuration& duration : durations)
    {
        total += duration.milliseconds;
    }
    return total;
}

// Integer arithmetic: the figure read back is exactly the document's number of milliseconds.
std::string SecondsText(int64_t milliseconds)
{
    const std::string sign = milliseconds < 0 ? "-" : "";
    const int64_t magnitude = std::llabs(milliseconds);
    std::string fraction = std::to_string(magnitude % 1000);
    // The fraction is padded to three digits: 42 ms gives "42", then "042", then "0.042"; -1500
    // gives "-1.500".
    fraction.insert(0, 3 - fraction.size(), '0');
    return sign + std::to_string(magnitude / 1000) + "." + fraction;
}
}  // namespace QelLibrary::Reporting
