#include "QelLibrary/QelLogger/TestSessionLog.h"

#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/QelLogger/StringFormat.h"
#include "QelLibrary/Serialization/XJsonError.h"

namespace QelLibrary::QelLogger
{
void ConfigureForTest(ILogger& logger, const std::string& testId, bool debugMode,
                      const std::unordered_set<std::string>& secrets)
{
    logger.SetLoggerId(testId);
    logger.SetLogLevelCutoff(debugMode ? LogLevelEnum::Debug : LogLevelEnum::Info);
    logger.SetSanitizationHints(secrets);
}

bool LogHelpText(ILogger& logger, const std::string& help)
{
    if (help.empty())
    {
        return false;
    }
    logger.WriteLog(LogLevelEnum::Info, StringFormat("{}", help));
    return true;
}

int LogInvalidTestInput(ILogger& logger, const IoHandler::XInvalidTestInputError& error)
{
    logger.WriteLog(LogLevelEnum::Error, StringFormat("Invalid test input: {}", error.what()));
    return 1;
}

int WriteResultOrLogFailure(ILogger& logger, const std::function<void()>& writeResult)
{
    try
    {
        writeResult();
        return 0;
    }
    catch (const Serialization::XJsonError& error)
    {
        logger.WriteLog(LogLevelEnum::Error, StringFormat("{}", error.what()));
    }
    catch (const IoHandler::XInputOutputError& error)
    {
        logger.WriteLog(LogLevelEnum::Error, StringFormat("{}", error.what()));
    }
    return 1;
}
}  // namespace QelLibrary::QelLogger
