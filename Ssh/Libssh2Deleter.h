#pragma once

#include <libssh2.h>

#include <memory>

namespace Ssh
{
// Releases libssh2 handles: a channel is closed then freed, a session is told goodbye then freed.
struct Libssh2Deleter
{
    void operator()(LIBSSH2_CHANNEL* channel) const;
    void operator()(LIBSSH2_SESSION* session) const;
};

using Libssh2ChannelPtr = std::unique_ptr<LIBSSH2_CHANNEL, Libssh2Deleter>;
using Libssh2SessionPtr = std::unique_ptr<LIBSSH2_SESSION, Libssh2Deleter>;
}  // namespace Ssh
