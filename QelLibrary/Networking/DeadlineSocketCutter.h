#pragma once

#include <cstddef>

#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelDomain/SignalTimer.h"

namespace QelLibrary::Networking
{
// Some loops inside libraries never look at a clock while data keeps coming (libssh2 reading the lines a
// server sends before its identification, for one). At the deadline a timer signal cuts every watched socket:
// dup2 puts /dev/null in place of each descriptor. From then on recv and send on it fail with ENOTSOCK and
// poll reports it ready, so a library waiting in poll wakes up and its next recv or send fails; the library
// returns an error and the caller reports the time-out. (A plain read would see the end of the file and a
// plain write would succeed: the trick serves callers that use recv and send, as libcurl and libssh2 do.)
// The handler is installed with SA_RESTART, so a call the signal interrupts elsewhere in the process (a
// write of the log, a read of a file) goes on as if nothing happened instead of failing with EINTR; the
// watched calls still end, on the swapped descriptor.
// A cut acts only on a descriptor that is still the socket it watched: device and inode are taken when it is
// watched and compared (fstat) before the cut, so a socket closed without Forget (libcurl closes the data
// sockets it accepts in active mode without its close callback) never makes the cut hit a file that took the
// number since; its slot is given back on the next Watch. kSlots sockets are watched at most: a socket past
// them is not watched, and only the other bounds (the libraries' own time-outs, the last-resort timer) end
// its waits. One instance at a time (its timer signal and slots are the process's); a second one throws
// XInvalidOperationError.
class DeadlineSocketCutter
{
public:
    // A test has a control and a data connection at most; a few spare slots cost nothing.
    static constexpr std::size_t kSlots = 8;

    explicit DeadlineSocketCutter(const QelDomain::Deadline& deadline);
    ~DeadlineSocketCutter();
    DeadlineSocketCutter(const DeadlineSocketCutter&) = delete;
    DeadlineSocketCutter& operator=(const DeadlineSocketCutter&) = delete;

    // Socket descriptors to cut; a socket should be forgotten before it is closed.
    static void Watch(int socket);
    static void Forget(int socket);
    // Whether the deadline came and sockets were cut.
    static bool HasCut();
    // Watched descriptors that are still the sockets they were watched as (for tests).
    static std::size_t WatchedCount();

private:
    QelDomain::SignalTimer m_timer;
};
}  // namespace QelLibrary::Networking
