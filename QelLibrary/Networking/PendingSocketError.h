#pragma once

namespace QelLibrary::Networking
{
// The error a socket holds for its next call (SO_ERROR, cleared by reading it), 0 when there is none. When it
// cannot be read, the reason (errno) comes back the same way: either way the socket is not fit for use.
int PendingSocketError(int descriptor) noexcept;
}  // namespace QelLibrary::Networking
