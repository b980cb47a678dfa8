#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/Crypto/XCodecError.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::Crypto::Base64Codec;
using QelLibrary::Crypto::XCodecError;
using TestSupport::ThrowsWithMessage;

namespace
{
std::string Encoded(const std::string& bytes)
{
    std::string text = "stale";
    Base64Codec::Encode(bytes, text);
    return text;
}

std::string Decoded(const std::string& text)
{
    std::string bytes = "stale";
    Base64Codec::Decode(text, bytes);
    return bytes;
}

// RFC 4648, section 10: one to three input bytes give one group with two, one or no padding characters.
TEST(Base64CodecTest, MatchesStandardVectorsBothWays)
{
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : vectors)
    {
        EXPECT_EQ(Encoded(bytes), text);
        EXPECT_EQ(Decoded(text), bytes);

        std::string fromVector = "stale";
        Base64Codec::Encode(std::vector<unsigned char>(bytes.begin(), bytes.end()), fromVector);
        EXPECT_EQ(fromVector, text);
        std::vector<unsigned char> toVector = {1, 2, 3};
        Base64Codec::Decode(text, toVector);
        EXPECT_EQ(std::string(toVector.begin(), toVector.end()), bytes);
    }
}

TEST(Base64CodecTest, EveryByteValueSurvivesARoundTripWithoutLineBreaks)
{
    std::string bytes;
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        for (int value = 0; value < 256; ++value)
        {
            bytes.push_back(static_cast<char>(value));
        }
    }
    const std::string text = Encoded(bytes);
    EXPECT_EQ(text.size(), 4 * ((bytes.size() + 2) / 3));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Decoded(text), bytes);
    EXPECT_EQ(Decoded("AP8="), std::string("\0\xFF", 2));
}

TEST(Base64CodecTest, DecoderAcceptsLineBreaksAsOpensslDoes)
{
    EXPECT_EQ(Decoded("Zm9v\nYmFy\n"), "foobar");
}

TEST(Base64CodecTest, RejectsInvalidText)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Zm9v*mFy", "Codec error: EVP_DecodeUpdate: invalid Base64 input"},
        {"Zm9v-_==", "Codec error: EVP_DecodeUpdate: invalid Base64 input"},
        {"Zm9v-", "Codec error: EVP_DecodeUpdate: invalid Base64 input"},
        {"Zm9v====", "Codec error: EVP_DecodeUpdate: invalid Base64 input"},
        {"Zm9vY", "Codec error: EVP_DecodeFinal: invalid padding"},
    };
    for (const auto& [text, expected] : cases)
    {
        std::string output;
        EXPECT_TRUE(ThrowsWithMessage<XCodecError>([&] { Base64Codec::Decode(text, output); }, expected))
            << text;
    }
}
}  // namespace
