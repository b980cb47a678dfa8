/*
 * Tests SecondsText, which prints a millisecond count as exact seconds with three decimals. It
 * also tests ProbeReport's AddDuration, which skips default (unmeasured) Milliseconds, and
 * WholeRunMilliseconds, which sums the kept phases only when there is at least one.
 */
#include "QelLibrary/Reporting/ProbeReport.h"

#include <gtest/gtest.h>

namespace
{
using QelLibrary::QelDomain::Milliseconds;
using QelLibrary::Reporting::ProbeReport;
using QelLibrary::Reporting::SecondsText;

TEST(ProbeReportTest, SecondsTextIsTheExactMillisecondCount)
{
    // -1 prints "-0.001", keeping the sign although the whole part is zero. The largest
    // Milliseconds value prints as "2147483.647".
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0.000"},    {7, "0.007"},    {42, "0.042"},  {999, "0.999"},
        {1000, "1.000"}, {1001, "1.001"}, {-1, "-0.001"}, {Milliseconds::kMaxValue, "2147483.647"},
    };
    for (const auto& [milliseconds, text] : cases)
    {
        EXPECT_EQ(SecondsText(milliseconds), text) << milliseconds;
    }
}

TEST(ProbeReportTest, OnlyMeasuredPhasesCountAndAWholeRunNeedsOne)
{
    ProbeReport report;
    report.AddDuration("dns", Milliseconds());
    EXPECT_TRUE(report.durations.empty());
    // With nothing measured, the whole-run value is empty rather than zero.
    EXPECT_FALSE(report.WholeRunMilliseconds());

    report.AddDuration("dns", Milliseconds(0));
    report.AddDuration("connect", Milliseconds(15));
    report.AddDuration("ssl", Milliseconds());
    report.AddDuration("login", Milliseconds(30));
    ASSERT_EQ(report.durations.size(), 3u);
    EXPECT_EQ(report.durations[2].phase, "login");
    // The zero dns counts as measured and the unmeasured ssl is skipped, so 0 + 15 + 30 = 45, with
    // the phases kept in insertion order.
    EXPECT_EQ(report.WholeRunMilliseconds(), 45);
}
}  // namespace
