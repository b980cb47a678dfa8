/*
 * Turns a test timeout or a millisecond budget into a fixed end point on an injected clock. Every
 * later question about what is left is answered from that end point alone. Both factories clamp
 * into [0, kLongestBudgetMs] before building. The getters read the clock through m_now on each
 * call, and the timespec helpers convert steady-clock durations for POSIX calls.
 */
#include "QelLibrary/QelDomain/Deadline.h"

#include <algorithm>

namespace QelLibrary::QelDomain
{
Deadline Deadline::FromTestTimeout(int64_t testTimeoutSeconds, Now now)
{
    if (testTimeoutSeconds == 0)
    {
        return After(std::chrono::milliseconds(kLongestBudgetMs), now);
    }
    // The upper bound of 2147484 s keeps seconds * 1000 from overflowing, and min then cuts
    // 2147484000 back to 2147483647; a negative timeout clamps to 0.
    const int64_t seconds = std::clamp<int64_t>(testTimeoutSeconds, 0, kLongestBudgetMs / 1000 + 1);
    return After(std::chrono::milliseconds(std::min(seconds * 1000, kLongestBudgetMs)), now);
}

Deadline Deadline::After(std::chrono::milliseconds budget, Now now)
{
    const auto bounded = std::clamp<std::chrono::milliseconds::rep>(budget.count(), 0, kLongestBudgetMs);
    return Deadline(now() + std::chrono::milliseconds(bounded), bounded, now);
}

bool Deadline::IsExpired() const
{
    return m_now() >= m_end;
}

int64_t Deadline::RemainingMs() const
{
    const auto left = m_end - m_now();
    if (left <= Clock::duration::zero())
    {
        return 0;
    }
    return std::min<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), kLongestBudgetMs);
}

int Deadline::PollTimeoutMs() const
{
    return static_cast<int>(RemainingMs());
}

long Deadline::CurlTimeoutMs() const
{
    return static_cast<long>(std::max<int64_t>(RemainingMs(), 1));
}

namespace
{
timespec ToTimespec(Deadline::Clock::duration length)
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(length).count();
    // Splits the count into whole seconds and the nanosecond rest, so 1.5 s gives {1, 500000000}.
    return timespec{static_cast<time_t>(nanoseconds / 1000000000),
                    static_cast<long>(nanoseconds % 1000000000)};
}
}  // namespace

timespec Deadline::ToMonotonicTimespec(Clock::time_point point)
{
    return ToTimespec(point.time_since_epoch());
}

timespec Deadline::RemainingTimespec() const
{
    return ToTimespec(std::max(m_end - m_now(), Clock::duration::zero()));
}
}  // namespace QelLibrary::QelDomain
