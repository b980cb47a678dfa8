#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "QelLibrary/QelDomain/Deadline.h"

using QelLibrary::QelDomain::Deadline;
using namespace std::chrono_literals;

TEST(DeadlineTest, TestTimeoutBecomesTheBudgetWithZeroAsTheLongestOne)
{
    struct Case
    {
        int64_t seconds;
        int64_t expectedMs;
    };
    for (const Case& c :
         {Case{3, 3000}, Case{0, Deadline::kLongestBudgetMs}, Case{2147483, Deadline::kLongestBudgetMs},
          Case{INT64_MAX, Deadline::kLongestBudgetMs}})
    {
        const Deadline deadline = Deadline::FromTestTimeout(c.seconds);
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
        // libcurl and libssh2 read 0 as "no limit".
        EXPECT_EQ(1, deadline.CurlTimeoutMs());
        EXPECT_EQ(1, deadline.Libssh2TimeoutMs());
    }
}

TEST(DeadlineTest, RemainingTimeRoundsUpSoThatAWaitOfItNeverEndsEarly)
{
    const Deadline deadline = Deadline::After(30ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(deadline.PollTimeoutMs()));
    EXPECT_TRUE(deadline.IsExpired());
}

TEST(DeadlineTest, ConversionsAgreeWhileTimeIsLeft)
{
    const Deadline deadline = Deadline::After(5000ms);
    EXPECT_GE(deadline.CurlTimeoutMs(), deadline.PollTimeoutMs());
    EXPECT_LE(deadline.CurlTimeoutMs(), 5000);
    EXPECT_GT(deadline.Libssh2TimeoutMs(), 4000);
}
