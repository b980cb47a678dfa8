#include "QelLibrary/Networking/DeadlineSocketCutter.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>

namespace QelLibrary::Networking
{
namespace
{
// A test has a control and a data connection at most; a few spare slots cost nothing.
constexpr size_t kSlots = 8;
std::array<std::atomic<int>, kSlots> g_watched{-1, -1, -1, -1, -1, -1, -1, -1};
std::atomic<int> g_deadDescriptor{-1};
volatile sig_atomic_t g_cut = 0;

// Only async-signal-safe calls. dup2 swaps the descriptor atomically: a read in progress elsewhere in the
// process completes on the old socket, the next one fails (ENOTSOCK on /dev/null).
extern "C" void CutWatchedSockets(int)
{
    const int dead = g_deadDescriptor.load();
    if (dead < 0)
    {
        return;
    }
    for (std::atomic<int>& slot : g_watched)
    {
        const int socket = slot.load();
        if (socket >= 0)
        {
            ::dup2(dead, socket);
            g_cut = 1;
        }
    }
}

timespec MonotonicTimespecOf(QelDomain::Deadline::Clock::time_point point)
{
    const auto sinceStart = std::chrono::duration_cast<std::chrono::nanoseconds>(point.time_since_epoch());
    return timespec{static_cast<time_t>(sinceStart.count() / 1000000000),
                    static_cast<long>(sinceStart.count() % 1000000000)};
}
}  // namespace

DeadlineSocketCutter::DeadlineSocketCutter(const QelDomain::Deadline& deadline)
{
    g_cut = 0;
    g_deadDescriptor = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    struct sigaction action
    {
    };
    action.sa_handler = &CutWatchedSockets;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGRTMIN;
    // Without it the other bounds still hold (libcurl's own time-out, the last-resort timer).
    if (g_deadDescriptor < 0 || ::sigaction(SIGRTMIN, &action, nullptr) != 0 ||
        ::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0)
    {
        return;
    }
    m_armed = true;
    itimerspec expiry{};
    expiry.it_value = MonotonicTimespecOf(deadline.GetTimePoint());
    ::timer_settime(m_timer, TIMER_ABSTIME, &expiry, nullptr);
}

DeadlineSocketCutter::~DeadlineSocketCutter()
{
    if (m_armed)
    {
        ::timer_delete(m_timer);
    }
    const int dead = g_deadDescriptor.exchange(-1);
    if (dead >= 0)
    {
        ::close(dead);
    }
}

void DeadlineSocketCutter::Watch(int socket)
{
    for (std::atomic<int>& slot : g_watched)
    {
        int free = -1;
        if (slot.compare_exchange_strong(free, socket))
        {
            return;
        }
    }
}

void DeadlineSocketCutter::Forget(int socket)
{
    for (std::atomic<int>& slot : g_watched)
    {
        int watched = socket;
        slot.compare_exchange_strong(watched, -1);
    }
}

bool DeadlineSocketCutter::HasCut()
{
    return g_cut != 0;
}
}  // namespace QelLibrary::Networking
