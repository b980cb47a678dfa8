#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "QelLibrary/QelDomain/LastResortTimer.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

using QelLibrary::QelDomain::Deadline;
using QelLibrary::QelDomain::LastResortTimer;
using namespace std::chrono_literals;

namespace
{
// Stands for a library that ignores every bound: only the timer can end the run.
[[noreturn]] void HangThenExitWith(int status)
{
    std::this_thread::sleep_for(5s);
    _exit(status);
}
}  // namespace

// It fires, and not before the grace: the parent times the child it forked.
TEST(LastResortTimerDeathTest, EndsAHungRunAfterTheGraceWithItsOwnStatusAndOneLine)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            const LastResortTimer timer(Deadline::After(0ms), 300ms);
            HangThenExitWith(0);
        },
        ::testing::ExitedWithCode(LastResortTimer::kExitStatus),
        "^\\[QEL\\] The run outlived its time limit by 300 ms: ending the process.\n$");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
}

TEST(LastResortTimerDeathTest, StaysQuietUntilTheLimitPlusTheGrace)
{
    EXPECT_EXIT(
        {
            const auto start = Deadline::Clock::now();
            const LastResortTimer timer(Deadline::After(300ms), 300ms);
            std::this_thread::sleep_until(start + 450ms);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// Armed for the input's limit, moved to the run's once it is known.
TEST(LastResortTimerDeathTest, MovingItPostponesTheEnd)
{
    EXPECT_EXIT(
        {
            LastResortTimer timer(Deadline::After(0ms), 100ms);
            timer.MoveTo(Deadline::After(30s));
            std::this_thread::sleep_for(400ms);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(
        {
            LastResortTimer timer(Deadline::After(30s), 1000ms);
            timer.MoveTo(Deadline::After(0ms));
            HangThenExitWith(0);
        },
        ::testing::ExitedWithCode(LastResortTimer::kExitStatus), "by 1 s");
}

TEST(LastResortTimerDeathTest, ARunThatEndsInTimeDisarmsIt)
{
    EXPECT_EXIT(
        {
            {
                const LastResortTimer timer(Deadline::After(0ms), 100ms);
            }
            std::this_thread::sleep_for(400ms);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST(LastResortTimerTest, OneInstanceAtATime)
{
    const LastResortTimer first(Deadline::After(30s), LastResortTimer::kGrace);
    EXPECT_THROW(LastResortTimer(Deadline::After(30s), LastResortTimer::kGrace),
                 QelLibrary::XInvalidOperationError);
}
