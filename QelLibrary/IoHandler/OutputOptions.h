#pragma once

#include <string>
#include <vector>

#include "QelLibrary/IoHandler/InputValueTypeEnum.h"
#include "QelLibrary/IoHandler/OptionRequirementEnum.h"
#include "QelLibrary/IoHandler/QelCommandOptionDeclaration.h"
#include "QelLibrary/Reporting/OutputSettings.h"

namespace QelLibrary::IoHandler
{
class IQelCommand;

// The output options both monitors share, declared once so that both take them alike.
struct OutputFormatOption
{
    static constexpr char ShortFlag = 'F';
    static constexpr char LongFlag[] = "format";
    static constexpr char DatakeyName[] = "OutputFormat";
    static constexpr char Description[] =
        "Output format: json (the result document), nagios (one status line with performance data; exit "
        "status 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN) or openmetrics (OpenMetrics text). Default: json";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

struct WarningThresholdOption
{
    static constexpr char ShortFlag = 'w';
    static constexpr char LongFlag[] = "warning";
    static constexpr char DatakeyName[] = "WarningSeconds";
    static constexpr char Description[] =
        "With the nagios format: WARNING when the whole run takes longer than this many seconds (a decimal "
        "number such as 2.5). Default: none";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Double;
};

struct CriticalThresholdOption
{
    static constexpr char ShortFlag = 'C';
    static constexpr char LongFlag[] = "critical";
    static constexpr char DatakeyName[] = "CriticalSeconds";
    static constexpr char Description[] =
        "With the nagios format: CRITICAL when the whole run takes longer than this many seconds (a decimal "
        "number such as 2.5). Default: none";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Double;
};

// The three options as table rows, their data keys under `settingsDatakey`, each with its validator: a
// format name, or a threshold written as digits with at most one decimal point.
std::vector<QelCommandOptionDeclaration> OutputOptionDeclarations(const std::string& settingsDatakey);

// The output settings of a parsed command.
Reporting::OutputSettings ReadOutputSettings(const IQelCommand& command);

// The format asked for by input that was refused, as far as the input was read before it was refused: json
// when the format was not reached (or is not a format), so that a run without a readable format answers as it
// always has.
Reporting::OutputFormatEnum ReadRequestedOutputFormat(const IQelCommand& command);
}  // namespace QelLibrary::IoHandler
