#pragma once

#include <cstdint>

#include "QelLibrary/QelLogger/ITimestampProvider.h"

namespace QelLibrary::QelLogger
{
// Wall-clock time in UTC as "YYYY-MM-DD hh:mm:ss.mmm".
class UtcTimestampProvider : public ITimestampProvider
{
public:
    std::string GetNow() const override;

    // The timestamp of an instant given in nanoseconds since the Unix epoch.
    static std::string Format(int64_t nanosecondsSinceEpoch);
};
}  // namespace QelLibrary::QelLogger
