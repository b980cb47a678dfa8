#pragma once

#include <libssh2.h>

#include <optional>

#include "QelLibrary/Crypto/SshHostKey.h"

namespace Ssh::Libssh2
{
// The host key the server proved to hold in the key exchange of `session`; nothing before the key exchange
// finished.
std::optional<QelLibrary::Crypto::SshHostKey> ReadHostKey(LIBSSH2_SESSION* session);
}  // namespace Ssh::Libssh2
