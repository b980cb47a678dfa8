#pragma once

#include <chrono>

#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelDomain/SignalTimer.h"

namespace QelLibrary::QelDomain
{
// The promise to the agent that no run outlives its time limit holds even when a library ignores the
// deadline: while one of these lives, a timer ends the process `grace` after the limit it was last armed for,
// writing one fixed line to standard error (only if it takes the line at once) and exiting with
// `kExitStatus`. With every wait bounded it never fires. Its signal handler is the process's: one instance
// at a time (a second one throws XInvalidOperationError).
class LastResortTimer
{
public:
    // The status `timeout` uses for a command that ran out of time; distinct from 0 (document written), 1 (no
    // document) and 2 (document not written).
    static constexpr int kExitStatus = 124;
    // What the monitors give: room for the document to be written after the limit, and then some.
    static constexpr std::chrono::milliseconds kGrace{2000};

    LastResortTimer(const Deadline& limit, std::chrono::milliseconds grace);
    ~LastResortTimer();
    LastResortTimer(const LastResortTimer&) = delete;
    LastResortTimer& operator=(const LastResortTimer&) = delete;

    // Moves the end to `limit` plus the grace: a process arms it for its input's limit first, and moves it
    // once the run's own limit is known.
    void MoveTo(const Deadline& limit);

private:
    // Initialised first: it claims the one instance before the timer replaces the handler.
    std::chrono::milliseconds m_grace;
    SignalTimer m_timer;
};
}  // namespace QelLibrary::QelDomain
