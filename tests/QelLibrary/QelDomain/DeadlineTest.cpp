#include <gtest/gtest.h>

#include <chrono>

#include "QelLibrary/QelDomain/Deadline.h"
#include "TestSupport/ManualClock.h"

using QelLibrary::QelDomain::Deadline;
using TestSupport::ManualClock;
using namespace std::chrono_literals;

TEST(DeadlineTest, TestTimeoutBecomesTheBudgetWithZeroAsTheLongestOne)
{
    struct Case
    {
        int64_t seconds;
        int64_t expectedMs;
    };
    for (const Case& c : {Case{3, 3000}, Case{0, Deadline::kLongestBudgetMs}, Case{2147483, 2147483000},
                          Case{INT64_MAX, Deadline::kLongestBudgetMs}})
    {
        const Deadline deadline = Deadline::FromTestTimeout(c.seconds);
        EXPECT_EQ(deadline.BudgetMs(), c.expectedMs) << c.seconds;
        EXPECT_LE(deadline.RemainingMs(), c.expectedMs) << c.seconds;
        EXPECT_GT(deadline.RemainingMs(), c.expectedMs - 1000) << c.seconds;
        EXPECT_FALSE(deadline.IsExpired()) << c.seconds;
    }
}

TEST(DeadlineTest, APassedDeadlineNeverTurnsIntoWaitForever)
{
    for (const Deadline& deadline :
         {Deadline::FromTestTimeout(-5), Deadline::After(0ms), Deadline::After(-10ms)})
    {
        EXPECT_TRUE(deadline.IsExpired());
        EXPECT_EQ(0, deadline.RemainingMs());
        EXPECT_EQ(0, deadline.PollTimeoutMs());
        // libcurl reads 0 as "no limit".
        EXPECT_EQ(1, deadline.CurlTimeoutMs());
        EXPECT_EQ(0, deadline.BudgetMs());
    }
}

TEST(DeadlineTest, RemainingTimeRoundsUpSoThatAWaitOfItNeverEndsEarly)
{
    const ManualClock clock;
    const Deadline deadline = Deadline::After(30ms, &ManualClock::Now);
    ManualClock::Advance(std::chrono::milliseconds(deadline.PollTimeoutMs()));
    EXPECT_TRUE(deadline.IsExpired());
}

TEST(DeadlineTest, TimePassesOnTheClockItWasGiven)
{
    const ManualClock clock;
    const Deadline deadline = Deadline::After(1000ms, &ManualClock::Now);
    ManualClock::Advance(400ms);
    EXPECT_FALSE(deadline.IsExpired());
    EXPECT_LE(deadline.RemainingMs(), 600);
    EXPECT_GT(deadline.RemainingMs(), 500);
    ManualClock::Advance(600ms);
    EXPECT_TRUE(deadline.IsExpired());
    EXPECT_EQ(deadline.RemainingMs(), 0);
    EXPECT_EQ(deadline.BudgetMs(), 1000);
}

TEST(DeadlineTest, ConversionsAgreeWhileTimeIsLeft)
{
    const Deadline deadline = Deadline::After(5000ms);
    EXPECT_GE(deadline.CurlTimeoutMs(), deadline.PollTimeoutMs());
    EXPECT_LE(deadline.CurlTimeoutMs(), 5000);
    EXPECT_GT(deadline.CurlTimeoutMs(), 4000);
}

TEST(DeadlineTest, RemainingTimespecIsWhatIsLeftAndZeroOncePassed)
{
    const ManualClock clock;
    const Deadline deadline = Deadline::After(1500ms, &ManualClock::Now);
    ManualClock::Advance(400ms);
    const timespec left = deadline.RemainingTimespec();
    const auto leftNs = std::chrono::seconds(left.tv_sec) + std::chrono::nanoseconds(left.tv_nsec);
    EXPECT_LE(leftNs, 1100ms);
    EXPECT_GT(leftNs, 1000ms);
    EXPECT_LT(left.tv_nsec, 1000000000L);
    ManualClock::Advance(2000ms);
    const timespec none = deadline.RemainingTimespec();
    EXPECT_EQ(none.tv_sec, 0);
    EXPECT_EQ(none.tv_nsec, 0);
}
