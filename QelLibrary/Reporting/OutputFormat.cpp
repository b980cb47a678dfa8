/*
 * Maps the exact lower-case names to their formats; any other spelling, including other letter
 * case, gives no value.
 */
#include "QelLibrary/Reporting/OutputFormat.h"

namespace QelLibrary::Reporting
{
std::optional<OutputFormatEnum> OutputFormatFromName(const std::string& name)
{
    if (name == "json")
    {
        return OutputFormatEnum::Json;
    }
    if (name == "nagios")
    {
        return OutputFormatEnum::Nagios;
    }
    if (name == "openmetrics")
    {
        return OutputFormatEnum::OpenMetrics;
    }
    return std::nullopt;
}
}  // namespace QelLibrary::Reporting
