#pragma once

#include <optional>
#include <string>

namespace QelLibrary::Reporting
{
// What a run writes to standard output: the result document for the scheduling agent, a monitoring plugin's
// status line, or OpenMetrics text for a scraper.
enum class OutputFormatEnum
{
    Json,
    Nagios,
    OpenMetrics
};

// The input's name of a format ("json", "nagios", "openmetrics"); nothing for any other text.
std::optional<OutputFormatEnum> OutputFormatFromName(const std::string& name);
}  // namespace QelLibrary::Reporting
