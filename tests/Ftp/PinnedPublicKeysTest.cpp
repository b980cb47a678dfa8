#include "Ftp/PinnedPublicKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/ThrowsWithMessage.h"

using Ftp::PinnedPublicKeys;
using QelLibrary::XBrokenInvariantsError;
using TestSupport::ThrowsWithMessage;

namespace
{
// Base64 of two SHA-256 hashes, as `openssl dgst -sha256 -binary | base64` prints them.
constexpr char kPin[] = "sha256//ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=";
constexpr char kOtherPin[] = "sha256//47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";

TEST(PinnedPublicKeysTest, ListBecomesLibcurlsOneSpelling)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {" \t", ""},
        {kPin, kPin},
        {std::string(" ") + kPin + " ; " + kOtherPin + " ", std::string(kPin) + ";" + kOtherPin},
        // Base64 without its padding is completed: libcurl compares the text it computes itself.
        {"sha256//ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0", kPin},
    };
    for (const auto& [list, option] : cases)
    {
        const PinnedPublicKeys pins = PinnedPublicKeys::Parse(list);
        EXPECT_EQ(pins.ToCurlOption(), option) << list;
        EXPECT_EQ(pins.IsConfigured(), !option.empty()) << list;
    }
}

TEST(PinnedPublicKeysTest, MalformedItemIsNamedByPositionNotByText)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"secret-looking", 1},
        {"sha256//", 1},
        {"SHA256//ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=", 1},  // libcurl wants the lower-case prefix
        {"sha256//ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa=", 1},   // 31 bytes
        {"sha256//ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa1=", 1},  // bits beyond the hash
        {"sha256//ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0=", 1},  // Base64url
        {"/etc/ssl/server.pem", 1},                                   // libcurl's file form is not taken
        {std::string(kPin) + ";", 2},
        {std::string(kPin) + "," + kOtherPin, 1},
        {std::string(kPin) + ";" + kOtherPin + ";x", 3},
    };
    for (const auto& [list, position] : cases)
    {
        EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
            [&] { PinnedPublicKeys::Parse(list); },
            "Pinned public key number " + std::to_string(position) +
                " is malformed: give sha256// followed by the Base64 of a SHA-256 hash."))
            << list;
    }
}
}  // namespace
