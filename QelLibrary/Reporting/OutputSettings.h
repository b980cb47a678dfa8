#pragma once

#include <optional>

#include "QelLibrary/Reporting/OutputFormat.h"

namespace QelLibrary::Reporting
{
// How a run reports: the format, and for the status line the response times (seconds) above which the run is
// a warning or critical.
struct OutputSettings
{
    OutputFormatEnum format = OutputFormatEnum::Json;
    std::optional<double> warningSeconds;
    std::optional<double> criticalSeconds;
};
}  // namespace QelLibrary::Reporting
