/*
 * Formats level-filtered log lines and hands each to the output handler in one write. The
 * sanitising paths drop messages below the cut-off and blank ones. Once hints are set, they also
 * mask each line holding a hint, and the trace path then cuts over-long lines.
 * SetSanitizationHints fills the two hint lists that masking reads. Write failures are swallowed.
 */
#include "QelLibrary/QelLogger/Logger.h"

#include <algorithm>

#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"

namespace QelLibrary::QelLogger
{
namespace
{
// Hints are stored lower-case and matched with ContainsIgnoringCase; an empty list gives false.
bool ContainsAnyHint(std::string_view line, const std::vector<QelDomain::SensitiveString>& hints)
{
    return std::any_of(hints.begin(), hints.end(),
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
    // With tag INF and id "a1", the line becomes "<time> [INF][ID=a1] text\n".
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
    // Passes the untrimmed message, so a secret made of blanks, or bordered by them, is still seen
    // at the line edges.
    WriteLog(level, MaskLinesWithHints(message));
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
    const std::string masked = m_sanitizationHints.empty() ? trimmed : MaskLinesWithHints(message);
    WriteLog(level, CutLongLines(masked, maxLineBytes));
}

// Lines are written trimmed and blank ones dropped. A line is masked whole when it holds a secret as it came
// (with the blanks around it that trimming would take away: a secret may begin or end with blanks, or be
// made of them) or a secret's trimmed form as it is written, so trimming never lets a secret through.
std::string Logger::MaskLinesWithHints(std::string_view message) const
{
    std::string sanitized;
    std::size_t start = 0;
    // The <= lets the loop visit the empty piece after a final line feed; it trims to nothing and
    // is dropped.
    while (start <= message.size())
    {
        // On the last line find returns npos, and min turns it into the message end; start then
        // passes size(), which ends the loop.
        const std::size_t lineFeed = std::min(message.find('\n', start), message.size());
        const std::string_view received = message.substr(start, lineFeed - start);
        const std::string line = StringUtilities::TrimCopy(received);
        if (!line.empty())
        {
            // Separators go only between kept lines, so "a\n\nb" becomes "a\nb" with no trailing
            // line feed.
            if (!sanitized.empty())
            {
                sanitized.push_back('\n');
            }
            // For the hint "pass " and the line "pass", only the trimmed hint "pass" matches. A
            // hint made only of blanks has no trimmed form, so only the untrimmed list can catch
            // it.
            const bool holdsSecret = ContainsAnyHint(received, m_sanitizationHints) ||
                                     ContainsAnyHint(line, m_trimmedSanitizationHints);
            sanitized.append(holdsSecret ? kMaskedLine : line);
        }
        start = lineFeed + 1;
    }
    return sanitized;
}

std::string Logger::CutLongLines(std::string_view text, std::size_t maxLineBytes)
{
    std::string cut;
    std::size_t start = 0;
    // Unlike the masking loop, < stops before the empty piece after a final line feed. A line feed
    // is copied only where one was found, so line breaks stay as they were.
    while (start < text.size())
    {
        const std::size_t lineFeed = std::min(text.find('\n', start), text.size());
        const std::size_t length = lineFeed - start;
        cut.append(text.substr(start, std::min(length, maxLineBytes)));
        if (length > maxLineBytes)
        {
            // A 1500-byte line with maxLineBytes of 1000 keeps 1000 bytes and gains " [... 500
            // more bytes cut]".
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
    std::vector<QelDomain::SensitiveString> trimmedHints;
    for (const auto& hint : hints)
    {
        if (!hint.empty())
        {
            std::string lowerCase = StringUtilities::ToLowerCopy(hint);
            lowerCaseHints.emplace_back(lowerCase);
            std::string trimmed = StringUtilities::TrimCopy(lowerCase);
            if (!trimmed.empty())
            {
                trimmedHints.emplace_back(trimmed);
            }
            // The working copies are plain strings, so they are wiped here before leaving scope;
            // the SensitiveString copies wipe themselves.
            QelDomain::SecureWipe(trimmed.data(), trimmed.size());
            QelDomain::SecureWipe(lowerCase.data(), lowerCase.size());
        }
    }
    // Both lists are built fully before the old ones are replaced. The move assignment destroys
    // the old SensitiveString elements, which wipes their text.
    m_sanitizationHints = std::move(lowerCaseHints);
    m_trimmedSanitizationHints = std::move(trimmedHints);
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
    // Reached for any value outside the four enumerators, since the switch has no default.
    return "UNKNOWN";
}
}  // namespace QelLibrary::QelLogger
