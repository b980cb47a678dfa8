#include "QelLibrary/QelLogger/Logger.h"

#include <algorithm>
#include <cctype>

#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"

namespace QelLibrary::QelLogger
{
namespace
{
constexpr std::string_view kMaskedLine = ">>MASKED<<";

bool IsContainsCaseInsensitiveKeyword(std::string_view line,
                                      const std::vector<QelDomain::SensitiveString>& hints)
{
    return !line.empty() && std::any_of(hints.begin(), hints.end(),
                                        [&](const QelDomain::SensitiveString& hint)
                                        { return StringUtilities::ContainsIgnoringCase(line, hint.Get()); });
}
}  // namespace

Logger::Logger(std::shared_ptr<IoHandler::IStreamOutputHandler> outputHandler,
               std::shared_ptr<const ITimestampProvider> timestampProvider)
    : m_outputHandler(std::move(outputHandler)), m_timestampProvider(std::move(timestampProvider))
{
    QelLibrary::EnsureNotNull(m_outputHandler, "STDERR output handler cannot be null.");
    QelLibrary::EnsureNotNull(m_timestampProvider, "Timestamp provider cannot be null.");
}

void Logger::WriteLog(LogLevelEnum level, std::string_view message)
{
    if (level < m_levelCutoff)
    {
        return;
    }
    std::string line = m_timestampProvider->GetNow();
    line.append(" [").append(LogLevelEnumToString(level)).append("][ID=").append(m_loggerId).append("] ");
    line.append(message).push_back('\n');
    try
    {
        m_outputHandler->WriteOutput(line);
    }
    catch (const IoHandler::XInputOutputError&)
    {
        // Nowhere left to report it; the run goes on, so that an unwritable log never costs the document.
    }
}

void Logger::WriteSanitizedLog(LogLevelEnum level, std::string_view message)
{
    if (level < m_levelCutoff)
    {
        return;
    }
    const std::string trimmed = StringUtilities::TrimCopy(message);
    if (trimmed.empty())
    {
        return;
    }
    if (m_sanitizationHints.empty())
    {
        WriteLog(level, trimmed);
        return;
    }
    WriteLog(level, MaskLinesWithHints(trimmed));
}

void Logger::WriteSanitizedTrace(LogLevelEnum level, std::string_view message, std::size_t maxLineBytes)
{
    if (level < m_levelCutoff)
    {
        return;
    }
    const std::string trimmed = StringUtilities::TrimCopy(message);
    if (trimmed.empty())
    {
        return;
    }
    const std::string masked = m_sanitizationHints.empty() ? trimmed : MaskLinesWithHints(trimmed);
    WriteLog(level, CutLongLines(masked, maxLineBytes));
}

// Blank lines are dropped and a masked line is replaced whole, so nothing of a secret's line survives.
std::string Logger::MaskLinesWithHints(std::string_view trimmedMessage) const
{
    std::string sanitized;
    std::size_t start = 0;
    while (start <= trimmedMessage.size())
    {
        const std::size_t lineFeed = std::min(trimmedMessage.find('\n', start), trimmedMessage.size());
        const std::string line = StringUtilities::TrimCopy(trimmedMessage.substr(start, lineFeed - start));
        if (!line.empty())
        {
            if (start != 0)
            {
                sanitized.push_back('\n');
            }
            sanitized.append(IsContainsCaseInsensitiveKeyword(line, m_sanitizationHints) ? kMaskedLine
                                                                                         : line);
        }
        start = lineFeed + 1;
    }
    return sanitized;
}

std::string Logger::CutLongLines(std::string_view text, std::size_t maxLineBytes)
{
    std::string cut;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t lineFeed = std::min(text.find('\n', start), text.size());
        const std::size_t length = lineFeed - start;
        cut.append(text.substr(start, std::min(length, maxLineBytes)));
        if (length > maxLineBytes)
        {
            cut.append(" [... ").append(std::to_string(length - maxLineBytes)).append(" more bytes cut]");
        }
        if (lineFeed < text.size())
        {
            cut.push_back('\n');
        }
        start = lineFeed + 1;
    }
    return cut;
}

void Logger::SetSanitizationHints(const std::unordered_set<std::string>& hints)
{
    std::vector<QelDomain::SensitiveString> lowerCaseHints;
    for (const auto& hint : hints)
    {
        if (!hint.empty())
        {
            std::string lowerCase = StringUtilities::ToLowerCopy(hint);
            lowerCaseHints.emplace_back(lowerCase);
            QelDomain::SecureWipe(lowerCase.data(), lowerCase.size());
        }
    }
    m_sanitizationHints = std::move(lowerCaseHints);
}

void Logger::SetLogLevelCutoff(LogLevelEnum level)
{
    m_levelCutoff = level;
}

LogLevelEnum Logger::GetLogLevelCutoff() const
{
    return m_levelCutoff;
}

void Logger::SetLoggerId(std::string_view id)
{
    m_loggerId = std::string(id);
}

const std::string& Logger::GetLoggerId() const
{
    return m_loggerId;
}

std::string Logger::LogLevelEnumToString(LogLevelEnum level) const
{
    switch (level)
    {
        case LogLevelEnum::Debug:
            return "DBG";
        case LogLevelEnum::Info:
            return "INF";
        case LogLevelEnum::Warning:
            return "WRN";
        case LogLevelEnum::Error:
            return "ERR";
    }
    return "UNKNOWN";
}
}  // namespace QelLibrary::QelLogger
