/*
 * Frees libssh2 channels and sessions for the unique_ptr aliases and skips null handles; a session
 * is sent a disconnect with reason SSH_DISCONNECT_BY_APPLICATION and a fixed description before it
 * is freed.
 */
#include "Ssh/Libssh2Deleter.h"

namespace Ssh
{
namespace
{
constexpr int kDisconnectByApplication = SSH_DISCONNECT_BY_APPLICATION;
constexpr const char* kDisconnectDescription = "Monitor test complete.";
}  // namespace

void Libssh2Deleter::operator()(LIBSSH2_CHANNEL* channel) const
{
    if (channel == nullptr)
    {
        return;
    }
    libssh2_channel_close(channel);
    libssh2_channel_free(channel);
}

void Libssh2Deleter::operator()(LIBSSH2_SESSION* session) const
{
    if (session == nullptr)
    {
        return;
    }
    libssh2_session_disconnect_ex(session, kDisconnectByApplication, kDisconnectDescription, "");
    libssh2_session_free(session);
}
}  // namespace Ssh
