/*
 * Declares the output format and two threshold options with their validators and reads them back
 * from a parsed command; ReadRequestedOutputFormat reads the format on its own and falls back to
 * json whenever it cannot.
 */
#include "QelLibrary/IoHandler/OutputOptions.h"

#include <algorithm>
#include <cctype>

#include "QelLibrary/IoHandler/IQelCommand.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"

namespace QelLibrary::IoHandler
{
namespace
{
using Reporting::OutputFormatEnum;
using Reporting::OutputFormatFromName;

bool IsFormatName(const std::string& value)
{
    return OutputFormatFromName(value).has_value();
}

// The classic plugins' thresholds: plain decimal seconds, no sign, exponent, infinity or hexadecimal form.
bool IsDecimalSeconds(const std::string& value)
{
    // The cast to unsigned char keeps std::isdigit defined for negative char values.
    const auto isDigit = [](char character) { return std::isdigit(static_cast<unsigned char>(character)); };
    const std::size_t point = value.find('.');
    const std::string whole = value.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : value.substr(point + 1);
    // Digits may stand on either side of one point: "2.5", "3", ".5" and "5." pass; "", ".", "-1",
    // "1e3" and "1.2.3" fail.
    return !(whole.empty() && fraction.empty()) && std::all_of(whole.begin(), whole.end(), isDigit) &&
           std::all_of(fraction.begin(), fraction.end(), isDigit);
}

std::optional<double> ReadThreshold(const IQelCommand& command, char shortFlag)
{
    double seconds = 0;
    // An absent option gives no threshold; a value TryGet cannot convert throws from there.
    if (command.TryGet(shortFlag, seconds))
    {
        return seconds;
    }
    return std::nullopt;
}
}  // namespace

std::vector<QelCommandOptionDeclaration> OutputOptionDeclarations(const std::string& settingsDatakey)
{
    return {
        Declare<OutputFormatOption>({settingsDatakey, OutputFormatOption::DatakeyName}, IsFormatName),
        Declare<WarningThresholdOption>({settingsDatakey, WarningThresholdOption::DatakeyName},
                                        IsDecimalSeconds),
        Declare<CriticalThresholdOption>({settingsDatakey, CriticalThresholdOption::DatakeyName},
                                         IsDecimalSeconds),
    };
}

Reporting::OutputSettings ReadOutputSettings(const IQelCommand& command)
{
    Reporting::OutputSettings settings;
    settings.format = ReadRequestedOutputFormat(command);
    settings.warningSeconds = ReadThreshold(command, WarningThresholdOption::ShortFlag);
    settings.criticalSeconds = ReadThreshold(command, CriticalThresholdOption::ShortFlag);
    return settings;
}

OutputFormatEnum ReadRequestedOutputFormat(const IQelCommand& command)
{
    try
    {
        std::string name;
        // TryGet throws while no value was parsed; the catch below turns that into the default.
        if (command.TryGet(OutputFormatOption::ShortFlag, name))
        {
            // A name that is no format still yields Json.
            return OutputFormatFromName(name).value_or(OutputFormatEnum::Json);
        }
    }
    catch (const XInvalidTestInputError&)
    {
        // Nothing was parsed: the format was never read.
    }
    return OutputFormatEnum::Json;
}
}  // namespace QelLibrary::IoHandler
