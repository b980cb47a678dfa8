#include "Ssh/Libssh2/Libssh2Deleter.h"

namespace Ssh::Libssh2
{
namespace
{
constexpr const char* kDisconnectDescription = "Monitor test complete.";
constexpr long kCleanupTimeoutMs = 500;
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
    libssh2_session_set_blocking(sessionToFree, 1);
    libssh2_session_set_timeout(sessionToFree, kCleanupTimeoutMs);
    libssh2_session_disconnect_ex(sessionToFree, SSH_DISCONNECT_BY_APPLICATION, kDisconnectDescription, "");
    libssh2_session_free(sessionToFree);
}
}  // namespace Ssh::Libssh2
