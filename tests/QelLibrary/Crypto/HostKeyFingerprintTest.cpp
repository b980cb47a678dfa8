#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/Crypto/ExpectedHostKeys.h"
#include "QelLibrary/Crypto/HostKeyFingerprint.h"
#include "QelLibrary/Crypto/SshHostKey.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::Crypto::ExpectedHostKeys;
using QelLibrary::Crypto::HostKeyFingerprint;
using QelLibrary::Crypto::SshHostKey;
using TestSupport::ThrowsWithMessage;

namespace
{
// An ed25519 public key as ssh-keygen wrote it, and what `ssh-keygen -lf` printed for it.
constexpr char kPublicKeyBase64[] = "AAAAC3NzaC1lZDI1NTE5AAAAIDlvX5f6JGJXuZxJwjlxj4EuCbf2Hpj1nqALHLy7coN/";
constexpr char kOpenSshFingerprint[] = "SHA256:ZyMBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziHfQ";
constexpr char kHexFingerprint[] = "672301140d5e7d6b23c9e3576c8e5a65ce61455bf307ba8bcf6701f62ce21df4";
constexpr char kOtherHexFingerprint[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

std::string KeyBlob()
{
    std::string blob;
    QelLibrary::Crypto::Base64Codec::Decode(kPublicKeyBase64, blob);
    return blob;
}

HostKeyFingerprint Parsed(const std::string& text)
{
    const auto fingerprint = HostKeyFingerprint::Parse(text);
    EXPECT_TRUE(fingerprint.has_value()) << text;
    return fingerprint.value_or(HostKeyFingerprint::OfKeyBlob(""));
}

TEST(SshHostKeyTest, BlobGivesTheFingerprintSshKeygenPrintsAndTheAlgorithmName)
{
    const SshHostKey key = SshHostKey::FromBlob(KeyBlob());
    EXPECT_EQ(key.type, "ssh-ed25519");
    EXPECT_EQ(key.fingerprint.ToOpenSsh(), kOpenSshFingerprint);
    EXPECT_EQ(key.fingerprint.ToHex(), kHexFingerprint);
}

TEST(SshHostKeyTest, BlobWithoutAReadableNameHasAnUnknownTypeAndStillAFingerprint)
{
    const std::vector<std::string> blobs = {
        "",
        std::string("\0\0\0", 3),
        std::string("\0\0\0\x20short", 9),         // length beyond the blob
        std::string("\0\0\0\0rest", 8),            // empty name
        std::string("\0\0\0\x03\x01\x02\x03", 7),  // not printable
        std::string("\xff\xff\xff\xff", 4),        // length beyond any blob
    };
    for (const std::string& blob : blobs)
    {
        const SshHostKey key = SshHostKey::FromBlob(blob);
        EXPECT_EQ(key.type, "unknown") << testing::PrintToString(blob);
        EXPECT_EQ(key.fingerprint, HostKeyFingerprint::OfKeyBlob(blob));
    }
}

TEST(HostKeyFingerprintTest, BothSpellingsNameTheSameKey)
{
    const std::vector<std::string> spellings = {
        kOpenSshFingerprint,
        kHexFingerprint,
        "672301140D5E7D6B23C9E3576C8E5A65CE61455BF307BA8BCF6701F62CE21DF4",
        std::string("  ") + kOpenSshFingerprint + "\t",
        "sha256:ZyMBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziHfQ",
    };
    const HostKeyFingerprint expected = SshHostKey::FromBlob(KeyBlob()).fingerprint;
    for (const std::string& spelling : spellings)
    {
        EXPECT_EQ(Parsed(spelling), expected) << spelling;
    }
    EXPECT_NE(Parsed(kOtherHexFingerprint), expected);
}

TEST(HostKeyFingerprintTest, RefusesEverythingElse)
{
    const std::vector<std::string> texts = {
        "",
        "SHA256:",
        "ZyMBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziHfQ",          // Base64 without the prefix
        "SHA256:ZyMBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziHfQ=",  // padded: ssh-keygen never prints it
        "SHA256:ZyMBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziHf",    // one character short
        "SHA256:ZyMBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziHfR",   // bits beyond the hash set
        "SHA256:ZyMBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziH-Q",   // Base64url
        "SHA256:Zy MBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziHfQ",  // blank inside
        "MD5:16:27:ac:a5:76:28:2d:36:63:1b:56:4d:eb:df:a6:48",  // another hash
        std::string(kHexFingerprint).substr(1),                 // 63 digits
        std::string(kHexFingerprint) + "0",                     // 65 digits
        "g" + std::string(kHexFingerprint).substr(1),           // not hex
        "67:23:01:14:0d:5e:7d:6b:23:c9:e3:57:6c:8e:5a:65:ce:61:45:5b:f3:07:ba:8b:cf:67:01:f6:2c:e2:1d:f4",
    };
    for (const std::string& text : texts)
    {
        EXPECT_FALSE(HostKeyFingerprint::Parse(text).has_value()) << text;
    }
}

TEST(ExpectedHostKeysTest, AcceptsAnyKeyOfTheListAndEveryKeyWithoutOne)
{
    const HostKeyFingerprint key = SshHostKey::FromBlob(KeyBlob()).fingerprint;
    struct Case
    {
        std::string list;
        bool configured;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"", false, true},
        {"  ", false, true},
        {kOpenSshFingerprint, true, true},
        {kHexFingerprint, true, true},
        {kOtherHexFingerprint, true, false},
        {std::string(kOtherHexFingerprint) + "," + kOpenSshFingerprint, true, true},
        {std::string(kOtherHexFingerprint) + " , " + kOtherHexFingerprint, true, false},
    };
    for (const Case& c : cases)
    {
        const ExpectedHostKeys expected = ExpectedHostKeys::Parse(c.list);
        EXPECT_EQ(expected.IsConfigured(), c.configured) << c.list;
        EXPECT_EQ(expected.Accepts(key), c.accepted) << c.list;
    }
}

TEST(ExpectedHostKeysTest, MalformedItemIsNamedByPositionNotByText)
{
    const std::string secretLooking = "hunter2-not-a-fingerprint";
    const std::vector<std::pair<std::string, int>> cases = {
        {secretLooking, 1},
        {std::string(kHexFingerprint) + "," + secretLooking, 2},
        {std::string(kHexFingerprint) + ",", 2},
        {std::string(kHexFingerprint) + ",," + kHexFingerprint, 2},
        {std::string(kHexFingerprint) + "," + kOpenSshFingerprint + ";" + kHexFingerprint, 2},
        {std::string(kHexFingerprint) + "," + kOpenSshFingerprint + "," + secretLooking, 3},
    };
    for (const auto& [list, position] : cases)
    {
        EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
            [&] { ExpectedHostKeys::Parse(list); },
            "Expected host key fingerprint number " + std::to_string(position) +
                " is malformed: give SHA256: followed by unpadded Base64 (as ssh-keygen -l prints it) or 64 "
                "hex digits."))
            << list;
    }
}

TEST(ExpectedHostKeysTest, MismatchDetailsNameTheServersKeyInOpenSshSpellingAndItsType)
{
    EXPECT_EQ(ExpectedHostKeys::MismatchDetails(SshHostKey::FromBlob(KeyBlob())),
              std::string("The server's host key ") + kOpenSshFingerprint +
                  " (ssh-ed25519) matches none of the expected fingerprints.");
    EXPECT_EQ(ExpectedHostKeys::Parse(std::string(kHexFingerprint) + ", " + kOtherHexFingerprint).ToString(),
              std::string(kOpenSshFingerprint) + "," + Parsed(kOtherHexFingerprint).ToOpenSsh());
}
}  // namespace
