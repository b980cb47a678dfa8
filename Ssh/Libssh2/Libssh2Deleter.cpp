#include "Ssh/Libssh2/Libssh2Deleter.h"

#include <sys/socket.h>

#include <chrono>

#include "Ssh/Libssh2/SessionStepRunner.h"

namespace Ssh::Libssh2
{
namespace
{
constexpr const char* kDisconnectDescription = "Monitor test complete.";
// Long enough for a goodbye on any working connection; the run's own deadline has usually passed already.
constexpr std::chrono::milliseconds kGoodbyeTime{100};
// Only for what is left to free after the socket is shut down, which never waits.
constexpr long kFreeTimeoutMs = 100;
}  // namespace

void Libssh2Deleter::operator()(LIBSSH2_CHANNEL* channel) const
{
    if (channel == nullptr)
    {
        return;
    }
    if (session != nullptr)
    {
        libssh2_session_set_blocking(session, 0);
    }
    libssh2_channel_close(channel);
    libssh2_channel_free(channel);
}

void Libssh2Deleter::operator()(LIBSSH2_SESSION* sessionToFree) const
{
    if (sessionToFree == nullptr)
    {
        return;
    }
    if (socket != LIBSSH2_INVALID_SOCKET)
    {
        libssh2_session_set_blocking(sessionToFree, 0);
        SessionStepRunner(sessionToFree, socket, QelLibrary::QelDomain::Deadline::After(kGoodbyeTime))
            .Run(
                [&]
                {
                    return libssh2_session_disconnect_ex(sessionToFree, SSH_DISCONNECT_BY_APPLICATION,
                                                         kDisconnectDescription, "");
                });
        ::shutdown(socket, SHUT_RDWR);
    }
    else
    {
        libssh2_session_set_blocking(sessionToFree, 1);
        libssh2_session_set_timeout(sessionToFree, kFreeTimeoutMs);
        libssh2_session_disconnect_ex(sessionToFree, SSH_DISCONNECT_BY_APPLICATION, kDisconnectDescription,
                                      "");
    }
    libssh2_session_set_blocking(sessionToFree, 1);
    libssh2_session_set_timeout(sessionToFree, kFreeTimeoutMs);
    libssh2_session_free(sessionToFree);
}
}  // namespace Ssh::Libssh2
