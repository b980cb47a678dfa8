/*
 * Turns a nanosecond instant since the epoch into UTC text. The whole seconds are converted with
 * gmtime_r and strftime, and the milliseconds are appended as three padded digits. GetNow feeds in
 * the system clock's current time.
 */
#include "QelLibrary/QelLogger/UtcTimestampProvider.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::QelLogger
{
std::string UtcTimestampProvider::GetNow() const
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return Format(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::string UtcTimestampProvider::Format(int64_t nanosecondsSinceEpoch)
{
    const std::time_t seconds = static_cast<std::time_t>(nanosecondsSinceEpoch / 1000000000);
    // A whole second of -1, one second before the epoch, is refused as a failure.
    if (seconds == -1)
    {
        throw XBrokenInvariantsError("Failed to get current time.");
    }
    // The re-entrant form, so that no storage shared by the process is involved.
    std::tm utc{};
    if (gmtime_r(&seconds, &utc) == nullptr)
    {
        throw XBrokenInvariantsError("Failed to convert current time to UTC.");
    }
    const int64_t totalMilliseconds = nanosecondsSinceEpoch / 1000000;
    // This is the remainder within the second: 1234567890 ns gives 1234 total milliseconds, and so
    // 234.
    const int milliseconds = static_cast<int>(totalMilliseconds - 1000 * (totalMilliseconds / 1000));

    char dateAndTime[64];
    // strftime returns 0 when the text does not fit; this pattern needs 19 characters for a
    // four-digit year.
    const std::size_t length = std::strftime(dateAndTime, sizeof(dateAndTime), "%Y-%m-%d %H:%M:%S", &utc);
    char fraction[8];
    std::snprintf(fraction, sizeof(fraction), ".%03d", milliseconds);
    return std::string(dateAndTime, length) + fraction;
}
}  // namespace QelLibrary::QelLogger
