#pragma once

#include <signal.h>
#include <time.h>

#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::Networking
{
// Some loops inside libraries never look at a clock while data keeps coming (libssh2 reading the lines a
// server sends before its identification, for one). At the deadline this cuts every registered socket:
// each descriptor is replaced, in place, by one on which every read and write fails at once, so the loop
// gets an error and control returns to the caller, who reports the time-out. One instance at a time.
class DeadlineSocketCutter
{
public:
    explicit DeadlineSocketCutter(const QelDomain::Deadline& deadline);
    ~DeadlineSocketCutter();
    DeadlineSocketCutter(const DeadlineSocketCutter&) = delete;
    DeadlineSocketCutter& operator=(const DeadlineSocketCutter&) = delete;

    // Socket descriptors to cut; a socket must be forgotten before it is closed.
    static void Watch(int socket);
    static void Forget(int socket);
    // Whether the deadline came and sockets were cut.
    static bool HasCut();

private:
    timer_t m_timer{};
    bool m_armed = false;
};
}  // namespace QelLibrary::Networking
