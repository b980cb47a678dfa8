#include "QelLibrary/QelLogger/TestSessionLog.h"

#include <algorithm>

#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/QelDomain/SensitiveString.h"
#include "QelLibrary/QelLogger/StringFormat.h"
#include "QelLibrary/Serialization/XJsonError.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"

namespace QelLibrary::QelLogger
{
namespace
{
// The logger masks line by line, and a line of a log holds at most one line of a secret: a secret spanning
// lines (a private key) gives one hint per line, trimmed, its blank lines none (they would mask every line
// with blanks in it). A one-line secret stays as it is; the logger itself matches it trimmed and untrimmed.
std::unordered_set<std::string> HintsOf(const std::unordered_set<std::string>& secrets)
{
    std::unordered_set<std::string> hints;
    for (const std::string& secret : secrets)
    {
        if (secret.empty())
        {
            continue;
        }
        if (secret.find_first_of("\r\n") == std::string::npos)
        {
            hints.insert(secret);
            continue;
        }
        std::size_t start = 0;
        while (start <= secret.size())
        {
            const std::size_t end = std::min(secret.find_first_of("\r\n", start), secret.size());
            std::string line = StringUtilities::TrimCopy(std::string_view(secret).substr(start, end - start));
            if (!line.empty())
            {
                hints.insert(line);
            }
            QelDomain::SecureWipe(line.data(), line.size());
            start = end + 1;
        }
    }
    return hints;
}
}  // namespace

void ConfigureForTest(ILogger& logger, const std::string& testId, bool debugMode,
                      const std::unordered_set<std::string>& secrets)
{
    logger.SetLoggerId(testId);
    logger.SetLogLevelCutoff(debugMode ? LogLevelEnum::Debug : LogLevelEnum::Info);
    logger.SetSanitizationHints(HintsOf(secrets));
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
        logger.WriteLog(LogLevelEnum::Error,
                        StringFormat("The result document could not be written. {}", error.what()));
        return DocumentNotWrittenExitStatus;
    }
    return 1;
}
}  // namespace QelLibrary::QelLogger
