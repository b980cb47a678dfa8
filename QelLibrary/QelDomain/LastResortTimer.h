#pragma once

#include <time.h>

#include <chrono>

#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::QelDomain
{
// The promise to the agent that no run outlives its time limit holds even when a library ignores the
// deadline: while one of these lives, a timer ends the process `kGrace` after the deadline, writing one fixed
// line to standard error and exiting with `kExitStatus`. With every wait bounded it never fires.
class LastResortTimer
{
public:
    // The status `timeout` uses for a command that ran out of time; distinct from 0 (document written) and 1
    // (no document).
    static constexpr int kExitStatus = 124;
    static constexpr std::chrono::milliseconds kGrace{2000};

    explicit LastResortTimer(const Deadline& deadline);
    ~LastResortTimer();
    LastResortTimer(const LastResortTimer&) = delete;
    LastResortTimer& operator=(const LastResortTimer&) = delete;

private:
    timer_t m_timer{};
    bool m_armed = false;
};
}  // namespace QelLibrary::QelDomain
