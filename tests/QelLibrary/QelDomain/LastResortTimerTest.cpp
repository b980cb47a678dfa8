#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "QelLibrary/QelDomain/LastResortTimer.h"

using QelLibrary::QelDomain::Deadline;
using QelLibrary::QelDomain::LastResortTimer;
using namespace std::chrono_literals;

// Stands for a library that ignores every bound: only the timer can end the run.
TEST(LastResortTimerDeathTest, EndsAHungRunWithItsOwnStatusAndOneLine)
{
    EXPECT_EXIT(
        {
            const LastResortTimer timer(Deadline::After(100ms));
            std::this_thread::sleep_for(30s);
        },
        ::testing::ExitedWithCode(LastResortTimer::kExitStatus),
        "^\\[QEL\\] The run outlived its time limit by 2 s: ending the process.\n$");
}

TEST(LastResortTimerTest, ARunThatEndsInTimeDisarmsIt)
{
    {
        const LastResortTimer timer(Deadline::After(0ms));
    }
    // Past the grace of the timer above: the process is still here.
    std::this_thread::sleep_for(LastResortTimer::kGrace + 200ms);
    SUCCEED();
}
