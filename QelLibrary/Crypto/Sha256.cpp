/*
 * Computes SHA-256 with OpenSSL's one-shot EVP_Digest and renders bytes as lower-case hex.
 */
#include "QelLibrary/Crypto/Sha256.h"

#include <openssl/evp.h>

#include "QelLibrary/Crypto/XCodecError.h"

namespace QelLibrary::Crypto
{
Sha256Hash Sha256Of(std::string_view bytes)
{
    Sha256Hash hash{};
    unsigned int length = 0;
    // A failed digest or a length other than 32 throws XCodecError, so a zeroed hash is never
    // returned.
    if (EVP_Digest(bytes.data(), bytes.size(), hash.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != hash.size())
    {
        throw XCodecError("SHA-256 digest failed.");
    }
    return hash;
}

std::string LowerHex(const unsigned char* bytes, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i)
    {
        // High nibble first: 0xa5 becomes "a5".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0f];
    }
    return text;
}
}  // namespace QelLibrary::Crypto
