#pragma once

#include <time.h>

#include <chrono>
#include <cstdint>

namespace QelLibrary::QelDomain
{
// The one time limit of a run, fixed when the run starts and handed to every phase. Phases ask it what is
// left instead of keeping clocks of their own, so no phase can stretch the budget; the translation of the
// test timeout and the conversions for each library live here and nowhere else.
class Deadline
{
public:
    using Clock = std::chrono::steady_clock;
    // Where a deadline reads the time: the steady clock, or in tests a clock that moves only when told to.
    using Now = Clock::time_point (*)();

    // The largest budget any library here accepts in milliseconds (a signed 32-bit count); a test timeout of
    // 0 means "no limit" and becomes this.
    static constexpr int64_t kLongestBudgetMs = 2147483647;

    // A negative timeout gives a deadline that has already passed.
    static Deadline FromTestTimeout(int64_t testTimeoutSeconds, Now now = &Clock::now);
    static Deadline After(std::chrono::milliseconds budget, Now now = &Clock::now);

    Clock::time_point GetTimePoint() const { return m_end; }
    // The whole budget it was given, in milliseconds, as the log lines that name the limit state it.
    int64_t BudgetMs() const { return m_budgetMs; }
    bool IsExpired() const;
    // Whole milliseconds left, rounded up so that a wait of this length never ends before the deadline;
    // 0 once it has passed.
    int64_t RemainingMs() const;

    // poll and epoll: 0 (return at once) once the deadline has passed.
    int PollTimeoutMs() const;
    // libcurl's CURLOPT_TIMEOUT_MS reads 0 as "wait forever": never below 1.
    long CurlTimeoutMs() const;

    // `point` as an absolute CLOCK_MONOTONIC time, for timers armed with TIMER_ABSTIME (steady_clock counts
    // CLOCK_MONOTONIC, so the conversion is exact).
    static timespec ToMonotonicTimespec(Clock::time_point point);
    // What is left as a relative timespec, for waits that take one (gai_suspend); zero once it has passed.
    timespec RemainingTimespec() const;

private:
    Deadline(Clock::time_point end, int64_t budgetMs, Now now) : m_end(end), m_budgetMs(budgetMs), m_now(now)
    {
    }

    Clock::time_point m_end;
    int64_t m_budgetMs;
    Now m_now;
};
}  // namespace QelLibrary::QelDomain
