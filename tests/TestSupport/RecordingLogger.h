/*
 * Implements the logger interface by storing entries in memory instead of writing them. Both write
 * calls apply the same cut-off and differ only in the sanitized flag. Sanitization hints are
 * stored as given and never applied to messages, so tests can check the hints and the flagged text
 * separately.
 */
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "QelLibrary/QelLogger/ILogger.h"

namespace TestSupport
{
// Keeps every entry that passes the cut-off, so that tests can read what the code logged and at which level.
class RecordingLogger : public QelLibrary::QelLogger::ILogger
{
public:
    struct Entry
    {
        QelLibrary::QelLogger::LogLevelEnum level;
        std::string message;
        bool sanitized;
    };

    void WriteLog(QelLibrary::QelLogger::LogLevelEnum level, std::string_view message) override
    {
        // Only entries at or above the cut-off are kept; with the default Debug cut-off, every
        // entry at Debug or above is kept.
        if (level >= m_cutoff)
        {
            entries.push_back({level, std::string(message), false});
        }
    }
    void WriteSanitizedLog(QelLibrary::QelLogger::LogLevelEnum level, std::string_view message) override
    {
        if (level >= m_cutoff)
        {
            entries.push_back({level, std::string(message), true});
        }
    }
    void SetSanitizationHints(const std::unordered_set<std::string>& newHints) override { hints = newHints; }
    void SetLogLevelCutoff(QelLibrary::QelLogger::LogLevelEnum level) override { m_cutoff = level; }
    QelLibrary::QelLogger::LogLevelEnum GetLogLevelCutoff() const override { return m_cutoff; }
    void SetLoggerId(std::string_view id) override { m_id = id; }
    const std::string& GetLoggerId() const override { return m_id; }

    // Drops the level and the sanitized flag, keeping the order of the calls.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const Entry& entry : entries)
        {
            messages.push_back(entry.message);
        }
        return messages;
    }

    std::vector<Entry> entries;
    std::unordered_set<std::string> hints;

private:
    QelLibrary::QelLogger::LogLevelEnum m_cutoff = QelLibrary::QelLogger::LogLevelEnum::Debug;
    std::string m_id;
};
}  // namespace TestSupport
