/*
 * Installs the handler with sigaction, then creates a CLOCK_MONOTONIC timer that raises the same
 * signal. m_created is true only when both succeed, and it gates both arming and timer_delete.
 */
#include "QelLibrary/QelDomain/SignalTimer.h"

#include <signal.h>

namespace QelLibrary::QelDomain
{
SignalTimer::SignalTimer(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = signalNumber;
    // The && short-circuits: when sigaction fails, no timer is created and none is left to delete.
    m_created = ::sigaction(signalNumber, &action, nullptr) == 0 &&
                ::timer_create(CLOCK_MONOTONIC, &event, &m_timer) == 0;
}

SignalTimer::~SignalTimer()
{
    if (m_created)
    {
        ::timer_delete(m_timer);
    }
}

void SignalTimer::ArmAt(Deadline::Clock::time_point point)
{
    if (!m_created)
    {
        return;
    }
    // it_interval stays zero, so the timer fires once and does not repeat.
    itimerspec expiry{};
    expiry.it_value = Deadline::ToMonotonicTimespec(point);
    // An all-zero it_value would disarm the timer instead of firing it.
    if (expiry.it_value.tv_sec == 0 && expiry.it_value.tv_nsec == 0)
    {
        expiry.it_value.tv_nsec = 1;
    }
    ::timer_settime(m_timer, TIMER_ABSTIME, &expiry, nullptr);
}
}  // namespace QelLibrary::QelDomain
