/*
 * Writes a result document through the output handler and turns the two expected failures into
 * exit statuses, logging each at error level.
 */
#include "QelLibrary/IoHandler/ResultDocumentOutput.h"

#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/QelLogger/StringFormat.h"
#include "QelLibrary/Serialization/XJsonError.h"

namespace QelLibrary::IoHandler
{
int WriteResultDocument(IStreamOutputHandler& output, QelLogger::ILogger& logger,
                        const std::function<void(std::ostream& stream)>& writeDocument)
{
    using QelLogger::LogLevelEnum;
    try
    {
        output.WriteOutputFrom(writeDocument);
        return 0;
    }
    catch (const Serialization::XJsonError& error)
    {
        logger.WriteLog(LogLevelEnum::Error, QelLogger::StringFormat("{}", error.what()));
        return 1;
    }
    catch (const XInputOutputError& error)
    {
        logger.WriteLog(
            LogLevelEnum::Error,
            QelLogger::StringFormat("The result document could not be written. {}", error.what()));
        return DocumentNotWrittenExitStatus;
    }
}
}  // namespace QelLibrary::IoHandler
