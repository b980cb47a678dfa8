#pragma once

#include <libssh2.h>

#include <memory>

namespace Ssh::Libssh2
{
// Releases libssh2 handles without ever waiting long for the server.
// A channel is closed then freed with its session switched to non-blocking: a server still running the
// command does not answer the close, and what libssh2 cannot free at once is freed with the session.
// A session says goodbye within a short time of its own, waiting with poll; then its socket is shut down, so
// that freeing what the session still holds (a channel whose close was never answered) fails at once instead
// of waiting for the server, and everything is released.
struct Libssh2Deleter
{
    // Set for channels: the session they belong to.
    LIBSSH2_SESSION* session = nullptr;
    // Set for sessions: the socket they run on.
    libssh2_socket_t socket = LIBSSH2_INVALID_SOCKET;

    void operator()(LIBSSH2_CHANNEL* channel) const;
    void operator()(LIBSSH2_SESSION* sessionToFree) const;
};

using Libssh2ChannelPtr = std::unique_ptr<LIBSSH2_CHANNEL, Libssh2Deleter>;
using Libssh2SessionPtr = std::unique_ptr<LIBSSH2_SESSION, Libssh2Deleter>;
}  // namespace Ssh::Libssh2
