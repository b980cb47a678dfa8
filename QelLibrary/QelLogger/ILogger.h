#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "QelLibrary/QelLogger/LogLevelEnum.h"

namespace QelLibrary::QelLogger
{
// What a line that carries a secret is replaced by, whole.
inline constexpr std::string_view kMaskedLine = ">>MASKED<<";

class ILogger
{
public:
    virtual ~ILogger() = default;

    // Writes one timestamped line with the message unchanged.
    virtual void WriteLog(LogLevelEnum level, std::string_view message) = 0;
    // For text that may carry secrets: trims it and replaces every line holding a sanitization hint.
    virtual void WriteSanitizedLog(LogLevelEnum level, std::string_view message) = 0;
    // For library traces, whose lines a server can make as long as it likes: as WriteSanitizedLog, and every
    // line longer than `maxLineBytes` is then cut with a marker (the masking sees the whole line first, so a
    // secret across the cut is still found). Loggers that do not cut may keep this default.
    virtual void WriteSanitizedTrace(LogLevelEnum level, std::string_view message,
                                     std::size_t /*maxLineBytes*/)
    {
        WriteSanitizedLog(level, message);
    }
    // Replaces the hints; matching ignores letter case; empty hints are ignored.
    virtual void SetSanitizationHints(const std::unordered_set<std::string>& hints) = 0;
    virtual void SetLogLevelCutoff(LogLevelEnum level) = 0;
    virtual LogLevelEnum GetLogLevelCutoff() const = 0;
    virtual void SetLoggerId(std::string_view id) = 0;
    virtual const std::string& GetLoggerId() const = 0;
};
}  // namespace QelLibrary::QelLogger
