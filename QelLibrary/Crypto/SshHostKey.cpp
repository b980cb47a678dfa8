/*
 * Builds the SshHostKey for a server's key blob. The type comes from the blob's leading SSH
 * string; the fingerprint hashes the whole blob.
 */
#include "QelLibrary/Crypto/SshHostKey.h"

#include <algorithm>
#include <cstdint>

namespace QelLibrary::Crypto
{
namespace
{
// Algorithm names are short printable ASCII; anything else is not a name.
constexpr std::size_t kLongestTypeName = 64;

// Returns "unknown" instead of throwing, so a malformed blob still gets a fingerprint.
std::string TypeOf(std::string_view blob)
{
    if (blob.size() < 4)
    {
        return "unknown";
    }
    const auto byte = [&blob](std::size_t i)
    { return static_cast<uint32_t>(static_cast<unsigned char>(blob[i])); };
    // A big-endian length: bytes 00 00 00 0b give 11, the length of "ssh-ed25519".
    const uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    // The subtraction cannot underflow, because blobs shorter than 4 bytes returned above.
    if (length == 0 || length > kLongestTypeName || length > blob.size() - 4)
    {
        return "unknown";
    }
    const std::string_view name = blob.substr(4, length);
    // Only visible ASCII is accepted; a space or control byte makes the name "unknown".
    const bool printable = std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7f; });
    return printable ? std::string(name) : "unknown";
}
}  // namespace

SshHostKey SshHostKey::FromBlob(std::string_view blob)
{
    return SshHostKey{TypeOf(blob), HostKeyFingerprint::OfKeyBlob(blob)};
}
}  // namespace QelLibrary::Crypto
