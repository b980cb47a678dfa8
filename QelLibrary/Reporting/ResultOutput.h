#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "QelLibrary/IoHandler/IStreamOutputHandler.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "QelLibrary/Reporting/OutputSettings.h"
#include "QelLibrary/Reporting/ProbeReport.h"

namespace QelLibrary::Reporting
{
// Both monitors' one way to standard output: the format the input asked for is chosen here, and every format
// goes out as one write of the output handler, so that a closed or full output is handled alike.

// Writes the run's result and returns the exit status: in json the document (`writeDocument`) and 0, in
// nagios the status line and its state's number, in openmetrics the text and 0; in any format 1 when the text
// cannot be built and 2 when it cannot be written (QelLogger::WriteResultOrLogFailure). `makeReport` is
// called only for the monitoring formats.
int WriteFormattedResult(QelLogger::ILogger& logger, IoHandler::IStreamOutputHandler& output,
                         const OutputSettings& settings, const std::function<ProbeReport()>& makeReport,
                         const std::function<void(std::ostream& stream)>& writeDocument);

// For input no test can be run with, once it was logged; returns the exit status. json writes nothing (1),
// nagios the UNKNOWN line with the message (3), openmetrics qel_probe_success 0 with the error key
// "invalid-input" and the message as details (0).
int WriteInvalidInputResult(QelLogger::ILogger& logger, IoHandler::IStreamOutputHandler& output,
                            OutputFormatEnum format, const std::string& service, const std::string& message);
}  // namespace QelLibrary::Reporting
