#include "QelLibrary/Networking/DeadlineSocketCutter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace QelLibrary::Networking
{
namespace
{
// The handler reads the slots while the code it interrupted may be writing them: only lock-free atomics make
// that safe.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free,
              "the socket cutter's signal handler needs lock-free atomics");

// A slot's descriptor while it is being written; neither free (-1) nor watched (>= 0).
constexpr int kBusy = -2;

struct Slot
{
    std::atomic<int> descriptor{-1};
    std::atomic<std::uint64_t> device{0};
    std::atomic<std::uint64_t> inode{0};
};

std::array<Slot, DeadlineSocketCutter::kSlots> g_slots;
std::atomic<int> g_deadDescriptor{-1};
std::atomic<bool> g_instanceLives{false};
volatile sig_atomic_t g_cut = 0;

bool IsStill(const Slot& slot, int descriptor)
{
    struct stat status
    {
    };
    return ::fstat(descriptor, &status) == 0 &&
           static_cast<std::uint64_t>(status.st_dev) == slot.device.load() &&
           static_cast<std::uint64_t>(status.st_ino) == slot.inode.load();
}

// Only async-signal-safe calls (fstat, dup2). dup2 swaps the descriptor atomically: a call in progress
// elsewhere in the process completes on the old socket, the next one fails.
extern "C" void CutWatchedSockets(int)
{
    const int dead = g_deadDescriptor.load();
    if (dead < 0)
    {
        return;
    }
    for (const Slot& slot : g_slots)
    {
        const int socket = slot.descriptor.load();
        if (socket >= 0 && IsStill(slot, socket))
        {
            ::dup2(dead, socket);
            g_cut = 1;
        }
    }
}

// Gives back the slots whose descriptor is closed or is another file now.
void ReleaseStaleSlots()
{
    for (Slot& slot : g_slots)
    {
        int socket = slot.descriptor.load();
        if (socket >= 0 && !IsStill(slot, socket))
        {
            slot.descriptor.compare_exchange_strong(socket, -1);
        }
    }
}

// The timer's signal, once no other instance holds it.
int ClaimTheTimerSignal()
{
    if (g_instanceLives.exchange(true))
    {
        throw XInvalidOperationError("a deadline socket cutter already lives in this process");
    }
    return SIGRTMIN;
}
}  // namespace

DeadlineSocketCutter::DeadlineSocketCutter(const QelDomain::Deadline& deadline)
    : m_timer(ClaimTheTimerSignal(), &CutWatchedSockets, SA_RESTART)
{
    g_cut = 0;
    g_deadDescriptor = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // Without it the other bounds still hold (libcurl's own time-out, the last-resort timer).
    if (g_deadDescriptor >= 0)
    {
        m_timer.ArmAt(deadline.GetTimePoint());
    }
}

DeadlineSocketCutter::~DeadlineSocketCutter()
{
    const int dead = g_deadDescriptor.exchange(-1);
    if (dead >= 0)
    {
        ::close(dead);
    }
    for (Slot& slot : g_slots)
    {
        slot.descriptor = -1;
    }
    g_instanceLives = false;
}

void DeadlineSocketCutter::Watch(int socket)
{
    struct stat status
    {
    };
    if (socket < 0 || ::fstat(socket, &status) != 0)
    {
        return;
    }
    ReleaseStaleSlots();
    for (Slot& slot : g_slots)
    {
        int free = -1;
        if (slot.descriptor.compare_exchange_strong(free, kBusy))
        {
            slot.device = static_cast<std::uint64_t>(status.st_dev);
            slot.inode = static_cast<std::uint64_t>(status.st_ino);
            slot.descriptor = socket;
            return;
        }
    }
}

void DeadlineSocketCutter::Forget(int socket)
{
    for (Slot& slot : g_slots)
    {
        int watched = socket;
        slot.descriptor.compare_exchange_strong(watched, -1);
    }
}

bool DeadlineSocketCutter::HasCut()
{
    return g_cut != 0;
}

std::size_t DeadlineSocketCutter::WatchedCount()
{
    std::size_t count = 0;
    for (const Slot& slot : g_slots)
    {
        const int socket = slot.descriptor.load();
        count += socket >= 0 && IsStill(slot, socket) ? 1 : 0;
    }
    return count;
}
}  // namespace QelLibrary::Networking
