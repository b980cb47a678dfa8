#include "QelLibrary/QelDomain/LastResortTimer.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "QelLibrary/IoHandler/BoundedWrite.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace QelLibrary::QelDomain
{
namespace
{
std::atomic<bool> g_instanceLives{false};
// Written before the timer is armed, read only by the handler.
char g_line[128] = {};
std::size_t g_lineLength = 0;

// Only async-signal-safe calls: the process may be anywhere, inside a library, when this runs. The line is
// dropped when standard error does not take it at once (a full pipe must not hold the process).
extern "C" void EndTheRunOutOfTime(int)
{
    IoHandler::WriteBefore(STDERR_FILENO, g_line, g_lineLength,
                           Deadline::After(std::chrono::milliseconds(0)));
    ::_exit(LastResortTimer::kExitStatus);
}

void ComposeLine(std::chrono::milliseconds grace)
{
    const long long count = grace.count();
    const int length =
        count % 1000 == 0
            ? std::snprintf(g_line, sizeof(g_line),
                            "[QEL] The run outlived its time limit by %lld s: ending the process.\n",
                            count / 1000)
            : std::snprintf(g_line, sizeof(g_line),
                            "[QEL] The run outlived its time limit by %lld ms: ending the process.\n", count);
    g_lineLength = length > 0 ? std::min(static_cast<std::size_t>(length), sizeof(g_line) - 1) : 0;
}

std::chrono::milliseconds ClaimTheOneInstance(std::chrono::milliseconds grace)
{
    if (g_instanceLives.exchange(true))
    {
        throw XInvalidOperationError("a last-resort timer is already armed in this process");
    }
    ComposeLine(grace);
    return grace;
}
}  // namespace

LastResortTimer::LastResortTimer(const Deadline& limit, std::chrono::milliseconds grace)
    : m_grace(ClaimTheOneInstance(grace)), m_timer(SIGALRM, &EndTheRunOutOfTime, 0)
{
    // Without the timer the run keeps its other bounds; failing to arm the last resort is no reason to fail
    // it.
    MoveTo(limit);
}

LastResortTimer::~LastResortTimer()
{
    g_instanceLives = false;
}

void LastResortTimer::MoveTo(const Deadline& limit)
{
    m_timer.ArmAt(limit.GetTimePoint() + m_grace);
}
}  // namespace QelLibrary::QelDomain
