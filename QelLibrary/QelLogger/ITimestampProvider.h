/*
 * Supplies the current time as the text each log line begins with.
 */
#pragma once

#include <string>

namespace QelLibrary::QelLogger
{
class ITimestampProvider
{
public:
    virtual ~ITimestampProvider() = default;

    virtual std::string GetNow() const = 0;
};
}  // namespace QelLibrary::QelLogger
