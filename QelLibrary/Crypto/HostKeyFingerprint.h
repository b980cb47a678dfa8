#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "QelLibrary/Crypto/Sha256.h"

namespace QelLibrary::Crypto
{
// The SHA-256 of an SSH host key blob, in the two spellings operators meet: OpenSSH's "SHA256:" with
// unpadded Base64 (what `ssh-keygen -l` prints) and 64 hex digits.
class HostKeyFingerprint
{
public:
    static HostKeyFingerprint OfKeyBlob(std::string_view blob) { return HostKeyFingerprint(Sha256Of(blob)); }
    // Either spelling, surrounding blanks ignored; nothing for any other text.
    static std::optional<HostKeyFingerprint> Parse(std::string_view text);

    std::string ToHex() const { return LowerHex(m_hash); }
    std::string ToOpenSsh() const;

    bool operator==(const HostKeyFingerprint& other) const { return m_hash == other.m_hash; }
    bool operator!=(const HostKeyFingerprint& other) const { return !(*this == other); }

private:
    explicit HostKeyFingerprint(const Sha256Hash& hash) : m_hash(hash) {}

    Sha256Hash m_hash;
};
}  // namespace QelLibrary::Crypto
