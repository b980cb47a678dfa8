#pragma once

#include <cstddef>

#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::IoHandler
{
// Writes to a descriptor the process shares with others (standard output and error) without ever blocking
// past `deadline`, and without switching it to non-blocking mode: that flag belongs to the open file, which
// the agent or a terminal shares, and would outlive the process. Each piece waits in poll until the
// descriptor is writable, then goes out with send(MSG_DONTWAIT) on a socket, or as a write of at most
// PIPE_BUF bytes elsewhere (a pipe that polls writable takes that much without blocking). An expired deadline
// writes only what the descriptor takes at once. Returns the number of bytes written: fewer than `size` when
// the deadline came or the descriptor failed. Async-signal-safe.
std::size_t WriteBefore(int descriptor, const char* data, std::size_t size,
                        const QelDomain::Deadline& deadline);
}  // namespace QelLibrary::IoHandler
