#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "QelLibrary/QelLogger/LogLevelEnum.h"

namespace QelLibrary::QelLogger
{
class ILogger
{
public:
    virtual ~ILogger() = default;

    // Writes one timestamped line with the message unchanged.
    virtual void WriteLog(LogLevelEnum level, std::string_view message) = 0;
    // For text that may carry secrets: trims it and replaces every line holding a sanitization hint.
    virtual void WriteSanitizedLog(LogLevelEnum level, std::string_view message) = 0;
    // Replaces the hints; matching ignores letter case; empty hints are ignored.
    virtual void SetSanitizationHints(const std::unordered_set<std::string>& hints) = 0;
    virtual void SetLogLevelCutoff(LogLevelEnum level) = 0;
    virtual LogLevelEnum GetLogLevelCutoff() const = 0;
    virtual void SetLoggerId(std::string_view id) = 0;
    virtual const std::string& GetLoggerId() const = 0;
};
}  // namespace QelLibrary::QelLogger
