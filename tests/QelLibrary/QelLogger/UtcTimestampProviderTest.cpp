/*
 * Tests UtcTimestampProvider. Its Format turns nanoseconds since the Unix epoch into a
 * 23-character UTC "YYYY-MM-DD hh:mm:ss.mmm" string. A negative count is refused with
 * XBrokenInvariantsError. The provider built by UtcTimestampProviderFactory must return a
 * now-stamp of that shape, lying between two formatted clock readings.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelLogger/UtcTimestampProvider.h"
#include "QelLibrary/QelLogger/UtcTimestampProviderFactory.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::QelLogger::ITimestampProvider;
using QelLibrary::QelLogger::UtcTimestampProvider;
using QelLibrary::QelLogger::UtcTimestampProviderFactory;
using TestSupport::ThrowsWithMessage;

namespace
{
TEST(UtcTimestampProviderTest, FormatsUtcWithZeroPaddedMilliseconds)
{
    // 7000000 ns is 7 ms and prints as ".007", zero-padded. A fraction of 999999999 ns prints
    // ".999" because the value is truncated, not rounded into the next second. The last case falls
    // on a leap day.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "1970-01-01 00:00:00.000"},
        {7000000, "1970-01-01 00:00:00.007"},
        {1709622489042000000, "2024-03-05 07:08:09.042"},
        {1709622489999999999, "2024-03-05 07:08:09.999"},
        {951782400100000000, "2000-02-29 00:00:00.100"},
    };
    for (const auto& [nanoseconds, expected] : cases)
    {
        EXPECT_EQ(UtcTimestampProvider::Format(nanoseconds), expected);
    }
}

TEST(UtcTimestampProviderTest, ClockFailureValueIsRejected)
{
    // -1000000000 is one second before the epoch; this negative count is refused with the
    // clock-failure message.
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>([] { UtcTimestampProvider::Format(-1000000000); },
                                                          "Failed to get current time."));
}

TEST(UtcTimestampProviderTest, NowHasTheFixedShapeAndLiesBetweenTwoClockReadings)
{
    std::shared_ptr<ITimestampProvider> provider;
    UtcTimestampProviderFactory().Create(provider);
    ASSERT_NE(provider, nullptr);

    const auto nanosecondsNow = []
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const std::string before = UtcTimestampProvider::Format(nanosecondsNow());
    const std::string now = provider->GetNow();
    const std::string after = UtcTimestampProvider::Format(nanosecondsNow());

    EXPECT_EQ(now.size(), 23u);
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})"))) << now;
    // Plain string comparison works as time comparison here because every field has a fixed width,
    // is zero-padded and runs from most to least significant.
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}
}  // namespace
