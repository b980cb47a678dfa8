#pragma once

#include <time.h>

#include <chrono>
#include <cstdint>

namespace QelLibrary::QelDomain
{
// The one time limit of a run, fixed on the steady clock when the run starts and handed to every phase.
// Phases ask it what is left instead of keeping clocks of their own, so no phase can stretch the budget
// and the conversions for each library live in one place.
class Deadline
{
public:
    using Clock = std::chrono::steady_clock;

    // The largest budget any library here accepts in milliseconds (a signed 32-bit count); a test timeout of
    // 0 means "no limit" and becomes this.
    static constexpr int64_t kLongestBudgetMs = 2147483647;

    // A negative timeout gives a deadline that has already passed.
    static Deadline FromTestTimeout(int64_t testTimeoutSeconds);
    static Deadline After(std::chrono::milliseconds budget);

    Clock::time_point GetTimePoint() const { return m_end; }
    bool IsExpired() const;
    // Whole milliseconds left, rounded up so that a wait of this length never ends before the deadline;
    // 0 once it has passed.
    int64_t RemainingMs() const;

    // poll and epoll: 0 (return at once) once the deadline has passed.
    int PollTimeoutMs() const;
    // libcurl's CURLOPT_TIMEOUT_MS and libssh2's session timeout read 0 as "wait forever": never below 1.
    long CurlTimeoutMs() const;
    long Libssh2TimeoutMs() const;

    // `point` as an absolute CLOCK_MONOTONIC time, for timers armed with TIMER_ABSTIME (steady_clock counts
    // CLOCK_MONOTONIC, so the conversion is exact).
    static timespec ToMonotonicTimespec(Clock::time_point point);

private:
    explicit Deadline(Clock::time_point end) : m_end(end) {}

    Clock::time_point m_end;
};
}  // namespace QelLibrary::QelDomain
