/*
 * Writes a run's result in the format the settings ask for through one call of the output handler
 * and returns the process exit status. Building the monitoring texts and every write run inside
 * QelLogger::WriteResultOrLogFailure, so an exception from the report, a formatter or the stream
 * is logged and becomes a status instead of escaping.
 */
#include "QelLibrary/Reporting/ResultOutput.h"

#include "QelLibrary/QelLogger/TestSessionLog.h"
#include "QelLibrary/Reporting/NagiosStatusFormatter.h"
#include "QelLibrary/Reporting/OpenMetricsFormatter.h"
#include "QelLibrary/Reporting/ReportableText.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"

namespace QelLibrary::Reporting
{
namespace
{
// Keeps the formatter's exit status in a local, because the wrapper only reports whether the work
// itself succeeded.
int WriteText(QelLogger::ILogger& logger, IoHandler::IStreamOutputHandler& output,
              const std::function<FormattedOutput()>& format)
{
    int exitStatus = 0;
    const int writeStatus = QelLogger::WriteResultOrLogFailure(
        logger,
        [&]
        {
            const FormattedOutput formatted = format();
            exitStatus = formatted.exitStatus;
            output.WriteOutputFrom([&](std::ostream& stream) { stream << formatted.text; });
        });
    // A nonzero wrapper status wins: when format() throws, exitStatus was never assigned and its 0
    // must not be returned.
    return writeStatus == 0 ? exitStatus : writeStatus;
}
}  // namespace

int WriteFormattedResult(QelLogger::ILogger& logger, IoHandler::IStreamOutputHandler& output,
                         const OutputSettings& settings, const std::function<ProbeReport()>& makeReport,
                         const std::function<void(std::ostream& stream)>& writeDocument)
{
    switch (settings.format)
    {
        case OutputFormatEnum::Nagios:
            // makeReport runs inside the lambda, so a failure while gathering the report is logged
            // through the same path as a failed write.
            return WriteText(logger, output, [&] { return FormatNagiosStatus(makeReport(), settings); });
        case OutputFormatEnum::OpenMetrics:
            return WriteText(logger, output,
                             [&] {
                                 return FormattedOutput{FormatOpenMetrics(makeReport()), 0};
                             });
        default:
            return QelLogger::WriteResultOrLogFailure(logger, [&] { output.WriteOutputFrom(writeDocument); });
    }
}

int WriteInvalidInputResult(QelLogger::ILogger& logger, IoHandler::IStreamOutputHandler& output,
                            OutputFormatEnum format, const std::string& service, const std::string& message)
{
    // ReportableText with no secrets removes control characters, cuts long messages and repairs
    // bytes that are not UTF-8 before either format sees them.
    const std::string text = ReportableText("Invalid test input: " + message, {});
    switch (format)
    {
        case OutputFormatEnum::Nagios:
            return WriteText(logger, output, [&] { return FormatNagiosUnknown(service, text); });
        case OutputFormatEnum::OpenMetrics:
        {
            ProbeReport report;
            report.service = service;
            report.protocol = StringUtilities::ToLowerCopy(service);
            report.errorKey = InvalidInputErrorKey;
            report.errorDetails = text;
            return WriteText(logger, output, [&] { return FormattedOutput{FormatOpenMetrics(report), 0}; });
        }
        default:
            // Nothing is written for the document format; the caller gets 1 directly.
            return 1;
    }
}
}  // namespace QelLibrary::Reporting
