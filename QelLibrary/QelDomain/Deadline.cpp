#include "QelLibrary/QelDomain/Deadline.h"

#include <algorithm>

namespace QelLibrary::QelDomain
{
Deadline Deadline::FromTestTimeout(int64_t testTimeoutSeconds)
{
    if (testTimeoutSeconds == 0)
    {
        return After(std::chrono::milliseconds(kLongestBudgetMs));
    }
    const int64_t seconds = std::clamp<int64_t>(testTimeoutSeconds, 0, kLongestBudgetMs / 1000 + 1);
    return After(std::chrono::milliseconds(std::min(seconds * 1000, kLongestBudgetMs)));
}

Deadline Deadline::After(std::chrono::milliseconds budget)
{
    const auto bounded = std::clamp<std::chrono::milliseconds::rep>(budget.count(), 0, kLongestBudgetMs);
    return Deadline(Clock::now() + std::chrono::milliseconds(bounded));
}

bool Deadline::IsExpired() const
{
    return Clock::now() >= m_end;
}

int64_t Deadline::RemainingMs() const
{
    const auto left = m_end - Clock::now();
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

long Deadline::Libssh2TimeoutMs() const
{
    return static_cast<long>(std::max<int64_t>(RemainingMs(), 1));
}

timespec Deadline::ToMonotonicTimespec(Clock::time_point point)
{
    const auto sinceStart = std::chrono::duration_cast<std::chrono::nanoseconds>(point.time_since_epoch());
    return timespec{static_cast<time_t>(sinceStart.count() / 1000000000),
                    static_cast<long>(sinceStart.count() % 1000000000)};
}
}  // namespace QelLibrary::QelDomain
