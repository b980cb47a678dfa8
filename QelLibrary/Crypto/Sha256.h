#pragma once

#include <array>
#include <string>
#include <string_view>

namespace QelLibrary::Crypto
{
// SHA-256 through OpenSSL, and the lower-case hex form in which result documents carry a hash.
using Sha256Hash = std::array<unsigned char, 32>;

Sha256Hash Sha256Of(std::string_view bytes);

// Two lower-case hex digits per byte, no separators.
std::string LowerHex(const unsigned char* bytes, std::size_t size);

inline std::string LowerHex(const Sha256Hash& hash)
{
    return LowerHex(hash.data(), hash.size());
}
}  // namespace QelLibrary::Crypto
