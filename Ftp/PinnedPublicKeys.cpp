/*
 * Parses a semicolon-separated list of sha256// pins into canonical form, and joins the stored
 * pins back into one option text. Each item is trimmed and must carry the prefix followed by a
 * Base64 SHA-256 hash. Missing padding is added, and the result must re-encode to the same text. A
 * bad item throws XBrokenInvariantsError naming its 1-based position.
 */
#include "Ftp/PinnedPublicKeys.h"

#include <algorithm>
#include <cctype>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/Crypto/XCodecError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"

namespace Ftp
{
namespace
{
constexpr std::string_view kPrefix = "sha256//";
constexpr std::size_t kSha256Size = 32;

bool IsBase64Character(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=';
}

// The canonical padded Base64 of a SHA-256 hash, or nothing when `text` is not one.
std::string CanonicalHash(std::string text)
{
    // An empty hash, or one with characters outside the Base64 alphabet, is refused before
    // decoding.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsBase64Character))
    {
        return {};
    }
    // Missing padding is added, so a 43-character hash becomes 44 characters with one '='.
    while (text.size() % 4 != 0)
    {
        text += '=';
    }
    std::vector<unsigned char> bytes;
    try
    {
        QelLibrary::Crypto::Base64Codec::Decode(text, bytes);
    }
    catch (const QelLibrary::Crypto::XCodecError&)
    {
        return {};
    }
    // Anything that decodes to a length other than 32 bytes is not a SHA-256 hash.
    if (bytes.size() != kSha256Size)
    {
        return {};
    }
    std::string canonical;
    QelLibrary::Crypto::Base64Codec::Encode(bytes, canonical);
    // Re-encoding must give back the padded text exactly, so each hash has one accepted spelling
    // and equal pins compare equal as strings.
    return canonical == text ? canonical : std::string();
}
}  // namespace

PinnedPublicKeys PinnedPublicKeys::Parse(std::string_view list)
{
    PinnedPublicKeys pins;
    if (QelLibrary::StringUtilities::IsEmptyOrWhitespace(list))
    {
        return pins;
    }
    const std::vector<std::string_view> items = QelLibrary::StringUtilities::SplitAt(list, ';');
    for (std::size_t index = 0; index < items.size(); ++index)
    {
        const std::string item = QelLibrary::StringUtilities::TrimCopy(items[index]);
        // The item must be longer than the prefix, so a bare "sha256//" is refused.
        const bool prefixed = item.size() > kPrefix.size() && item.compare(0, kPrefix.size(), kPrefix) == 0;
        const std::string hash = prefixed ? CanonicalHash(item.substr(kPrefix.size())) : std::string();
        if (hash.empty())
        {
            throw QelLibrary::XBrokenInvariantsError(
                "Pinned public key number " + std::to_string(index + 1) +
                " is malformed: give sha256// followed by the Base64 of a SHA-256 hash.");
        }
        // Pins are stored with the prefix and canonical padding; an unpadded input comes back with
        // its '='.
        pins.m_pins.push_back(std::string(kPrefix) + hash);
    }
    return pins;
}

std::string PinnedPublicKeys::ToCurlOption() const
{
    std::string option;
    for (const std::string& pin : m_pins)
    {
        // Pins are joined with ';' and no spaces.
        option += (option.empty() ? "" : ";") + pin;
    }
    return option;
}

std::string PinnedPublicKeys::MismatchDetails(const std::string& serverPin)
{
    return "The server's public key " + serverPin + " matches none of the pinned public keys.";
}
}  // namespace Ftp
