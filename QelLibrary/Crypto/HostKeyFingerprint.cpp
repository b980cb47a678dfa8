/*
 * Parses a SHA-256 host key fingerprint from OpenSSH's "SHA256:" form with unpadded Base64, or
 * from 64 hex digits, and prints the OpenSSH form back. Parse trims the text, picks a decoder by a
 * case-insensitive prefix test, and wraps the 32 decoded bytes. ToOpenSsh reverses the Base64
 * branch, so its output parses back to an equal fingerprint.
 */
#include "QelLibrary/Crypto/HostKeyFingerprint.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/Crypto/XCodecError.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"

namespace QelLibrary::Crypto
{
namespace
{
// Parse compares this prefix case-insensitively, so "sha256:" also selects the Base64 branch;
// ToOpenSsh always prints it as spelled here.
constexpr std::string_view kOpenSshPrefix = "SHA256:";
// 32 bytes in Base64 without its one padding character.
constexpr std::size_t kUnpaddedBase64Size = 43;

// '=' is not accepted, so a text that already carries its padding fails the alphabet check here.
bool IsBase64Character(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
}

// Returns nothing for a wrong length, a character outside the alphabet, a decode error, a size
// other than 32, or non-canonical trailing bits.
std::optional<Sha256Hash> FromUnpaddedBase64(std::string_view text)
{
    if (text.size() != kUnpaddedBase64Size || !std::all_of(text.begin(), text.end(), IsBase64Character))
    {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    try
    {
        // The one '=' the text leaves out is added back, making 44 characters, which is whole
        // groups of four for Base64Codec.
        Base64Codec::Decode(std::string(text) + "=", bytes);
    }
    catch (const XCodecError&)
    {
        return std::nullopt;
    }
    Sha256Hash hash{};
    if (bytes.size() != hash.size())
    {
        return std::nullopt;
    }
    std::copy(bytes.begin(), bytes.end(), hash.begin());
    // The last character carries two bits beyond the hash; a text whose bits differ from the canonical
    // encoding names no fingerprint ssh-keygen would print.
    std::string canonical;
    Base64Codec::Encode(bytes, canonical);
    // Only the first 43 characters are compared, because the re-encoding ends in the '=' that the
    // text omits.
    if (canonical.compare(0, kUnpaddedBase64Size, text) != 0)
    {
        return std::nullopt;
    }
    return hash;
}

// Accepts exactly 64 digits in either case. For example, "aF" becomes 10 << 4 | 15 = 0xaf.
std::optional<Sha256Hash> FromHex(std::string_view text)
{
    Sha256Hash hash{};
    if (text.size() != 2 * hash.size() || !StringUtilities::IsValidHexString(text))
    {
        return std::nullopt;
    }
    const auto nibble = [](char c)
    {
        // Lower-casing first lets one subtraction serve both 'A'-'F' and 'a'-'f'.
        const int value = std::tolower(static_cast<unsigned char>(c));
        return static_cast<unsigned char>(value <= '9' ? value - '0' : value - 'a' + 10);
    };
    for (std::size_t i = 0; i < hash.size(); ++i)
    {
        hash[i] = static_cast<unsigned char>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
    }
    return hash;
}
}  // namespace

std::optional<HostKeyFingerprint> HostKeyFingerprint::Parse(std::string_view text)
{
    // Blanks are trimmed before the prefix test, so a pasted line with surrounding spaces still
    // parses.
    const std::string trimmed = StringUtilities::TrimCopy(text);
    std::optional<Sha256Hash> hash;
    // The test is strictly greater, so "SHA256:" with nothing after it goes to FromHex, whose
    // length check rejects it.
    if (trimmed.size() > kOpenSshPrefix.size() &&
        StringUtilities::IsCaseInsensitiveEqual(std::string_view(trimmed).substr(0, kOpenSshPrefix.size()),
                                                kOpenSshPrefix))
    {
        hash = FromUnpaddedBase64(std::string_view(trimmed).substr(kOpenSshPrefix.size()));
    }
    else
    {
        hash = FromHex(trimmed);
    }
    if (!hash)
    {
        return std::nullopt;
    }
    return HostKeyFingerprint(*hash);
}

std::string HostKeyFingerprint::ToOpenSsh() const
{
    std::string base64;
    Base64Codec::Encode(std::vector<unsigned char>(m_hash.begin(), m_hash.end()), base64);
    // A 32-byte input encodes to 44 characters ending in one '='. Stripping it leaves the 43
    // characters ssh-keygen prints.
    base64.erase(base64.find_last_not_of('=') + 1);
    return std::string(kOpenSshPrefix) + base64;
}
}  // namespace QelLibrary::Crypto
