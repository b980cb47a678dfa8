#pragma once

#include <string>
#include <string_view>

#include "QelLibrary/Crypto/HostKeyFingerprint.h"

namespace QelLibrary::Crypto
{
// What identifies an SSH server: its host key's algorithm name as SSH spells it ("ssh-ed25519",
// "ecdsa-sha2-nistp256", "ssh-rsa") and the SHA-256 of the key blob.
struct SshHostKey
{
    std::string type;
    HostKeyFingerprint fingerprint;

    // The blob as the server sent it: the algorithm name is its first SSH string. A blob too short to hold
    // one gets the type "unknown"; its fingerprint is still the hash of what arrived.
    static SshHostKey FromBlob(std::string_view blob);
};
}  // namespace QelLibrary::Crypto
