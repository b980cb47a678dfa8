#pragma once

#include <time.h>

#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::QelDomain
{
// A one-shot CLOCK_MONOTONIC timer that runs `handler` as the handler of `signalNumber` when it expires,
// armed on an absolute time so that no delay between reading the clock and arming it can stretch the bound.
// Deleted with the object; the handler stays installed (a signal already on its way still finds it).
// Failing to arm leaves IsArmed() false: the caller decides whether the run can go on without it.
class SignalTimer
{
public:
    // `flags` are sigaction's sa_flags (SA_RESTART, for one).
    SignalTimer(int signalNumber, void (*handler)(int), int flags);
    ~SignalTimer();
    SignalTimer(const SignalTimer&) = delete;
    SignalTimer& operator=(const SignalTimer&) = delete;

    // (Re-)arms the timer to expire at `point`; a point already passed makes it expire at once.
    void ArmAt(Deadline::Clock::time_point point);
    bool IsArmed() const { return m_created; }

private:
    timer_t m_timer{};
    bool m_created = false;
};
}  // namespace QelLibrary::QelDomain
