#include "QelLibrary/QelDomain/LastResortTimer.h"

#include <signal.h>
#include <unistd.h>

namespace QelLibrary::QelDomain
{
namespace
{
// Only async-signal-safe calls: the process may be anywhere, inside a library, when this runs.
extern "C" void EndTheRunOutOfTime(int)
{
    static constexpr char kLine[] = "[QEL] The run outlived its time limit by 2 s: ending the process.\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof(kLine) - 1);
    ::_exit(LastResortTimer::kExitStatus);
}

// steady_clock counts CLOCK_MONOTONIC, so its time points convert to an absolute timer expiry directly.
timespec MonotonicTimespecOf(Deadline::Clock::time_point point)
{
    const auto sinceStart = std::chrono::duration_cast<std::chrono::nanoseconds>(point.time_since_epoch());
    return timespec{static_cast<time_t>(sinceStart.count() / 1000000000),
                    static_cast<long>(sinceStart.count() % 1000000000)};
}
}  // namespace

LastResortTimer::LastResortTimer(const Deadline& deadline)
{
    struct sigaction action
    {
    };
    action.sa_handler = &EndTheRunOutOfTime;
    sigemptyset(&action.sa_mask);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    // Without the timer the run keeps its other bounds; failing to arm the last resort is no reason to fail
    // it.
    if (::sigaction(SIGALRM, &action, nullptr) != 0 || ::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0)
    {
        return;
    }
    m_armed = true;
    itimerspec expiry{};
    expiry.it_value = MonotonicTimespecOf(deadline.GetTimePoint() + kGrace);
    ::timer_settime(m_timer, TIMER_ABSTIME, &expiry, nullptr);
}

LastResortTimer::~LastResortTimer()
{
    if (m_armed)
    {
        ::timer_delete(m_timer);
    }
}
}  // namespace QelLibrary::QelDomain
