#pragma once

#include <memory>
#include <vector>

#include "QelLibrary/IoHandler/IStreamOutputHandler.h"
#include "QelLibrary/QelDomain/SensitiveString.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "QelLibrary/QelLogger/ITimestampProvider.h"

namespace QelLibrary::QelLogger
{
// Writes "<timestamp> [<tag>][ID=<id>] <message>\n" lines, each in one call to the output handler.
class Logger : public ILogger
{
public:
    Logger(std::shared_ptr<IoHandler::IStreamOutputHandler> outputHandler,
           std::shared_ptr<const ITimestampProvider> timestampProvider);

    void WriteLog(LogLevelEnum level, std::string_view message) override;
    void WriteSanitizedLog(LogLevelEnum level, std::string_view message) override;
    void WriteSanitizedTrace(LogLevelEnum level, std::string_view message, std::size_t maxLineBytes) override;
    void SetSanitizationHints(const std::unordered_set<std::string>& hints) override;
    void SetLogLevelCutoff(LogLevelEnum level) override;
    LogLevelEnum GetLogLevelCutoff() const override;
    void SetLoggerId(std::string_view id) override;
    const std::string& GetLoggerId() const override;

private:
    std::string LogLevelEnumToString(LogLevelEnum level) const;
    std::string MaskLinesWithHints(std::string_view message) const;
    static std::string CutLongLines(std::string_view text, std::size_t maxLineBytes);

    std::shared_ptr<IoHandler::IStreamOutputHandler> m_outputHandler;
    std::shared_ptr<const ITimestampProvider> m_timestampProvider;
    std::string m_loggerId;
    LogLevelEnum m_levelCutoff = LogLevelEnum::Info;
    // Non-empty and lower-case; they are secrets themselves, wiped when replaced and with the logger.
    std::vector<QelDomain::SensitiveString> m_sanitizationHints;
    // The same, trimmed (those that trim to nothing left out).
    std::vector<QelDomain::SensitiveString> m_trimmedSanitizationHints;
};
}  // namespace QelLibrary::QelLogger
