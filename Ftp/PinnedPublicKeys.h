#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Ftp
{
// The public keys an FTPS server may present, as libcurl's pinning takes them: "sha256//" and the Base64 of
// the SHA-256 of the DER public key, several separated by ";". Without pins any key passes, as before.
class PinnedPublicKeys
{
public:
    PinnedPublicKeys() = default;

    // An empty or blank text is no pin. Blanks around an item are ignored and Base64 without its padding is
    // completed, so that libcurl, which compares the text, gets the one spelling it computes itself.
    // A malformed item throws XBrokenInvariantsError naming its position (1 for the first), not its text.
    static PinnedPublicKeys Parse(std::string_view list);

    bool IsConfigured() const { return !m_pins.empty(); }
    // The value for CURLOPT_PINNEDPUBLICKEY; empty without pins.
    std::string ToCurlOption() const;

    // The error details when the server's key, given as its "sha256//" pin, is none of the pinned ones.
    static std::string MismatchDetails(const std::string& serverPin);

private:
    std::vector<std::string> m_pins;
};
}  // namespace Ftp
