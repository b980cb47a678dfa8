#include "Ssh/Libssh2/HostKeyReader.h"

#include <string_view>

namespace Ssh::Libssh2
{
std::optional<QelLibrary::Crypto::SshHostKey> ReadHostKey(LIBSSH2_SESSION* session)
{
    if (session == nullptr)
    {
        return std::nullopt;
    }
    size_t length = 0;
    int type = 0;
    // The blob as the server sent it; its SHA-256 is what libssh2_hostkey_hash gives, and its first string
    // names the algorithm.
    const char* blob = libssh2_session_hostkey(session, &length, &type);
    if (blob == nullptr || length == 0)
    {
        return std::nullopt;
    }
    return QelLibrary::Crypto::SshHostKey::FromBlob(std::string_view(blob, length));
}
}  // namespace Ssh::Libssh2
