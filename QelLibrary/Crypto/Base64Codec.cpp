#include "QelLibrary/Crypto/Base64Codec.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstddef>
#include <limits>
#include <memory>

#include "QelLibrary/Crypto/XCodecError.h"

namespace QelLibrary::Crypto
{
namespace
{
// The EVP routines take lengths as int.
constexpr auto kMaxInputSize = static_cast<std::size_t>(std::numeric_limits<int>::max());

using EncodeContext = std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)>;

std::string LastOpensslError()
{
    char text[256];
    ERR_error_string_n(ERR_get_error(), text, sizeof(text));
    return text;
}

void EncodeBytes(const unsigned char* input, std::size_t size, std::string& output)
{
    output.clear();
    if (size == 0)
    {
        return;
    }
    if (size > kMaxInputSize)
    {
        throw XCodecError("Input data size exceeds maximum allowed size for Base64 encoding.");
    }
    // EVP_EncodeBlock also writes a terminating zero byte after the text.
    std::vector<unsigned char> encoded(4 * ((size + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(encoded.data(), input, static_cast<int>(size));
    if (length < 0)
    {
        throw XCodecError("EVP_EncodeBlock failed: " + LastOpensslError());
    }
    output.assign(encoded.begin(), encoded.begin() + length);
}

void DecodeBytes(const std::string& input, std::vector<unsigned char>& output)
{
    output.clear();
    if (input.empty())
    {
        return;
    }
    if (input.size() > kMaxInputSize)
    {
        throw XCodecError("Input data size exceeds maximum allowed size for Base64 decoding.");
    }
    // Every four characters give at most three bytes, so this bounds what the decoder writes.
    output.resize(3 * input.size() / 4);
    EncodeContext context(EVP_ENCODE_CTX_new(), &EVP_ENCODE_CTX_free);
    if (!context)
    {
        throw XCodecError("EVP_ENCODE_CTX_new failed");
    }
    EVP_DecodeInit(context.get());
    int updateLength = 0;
    // The EVP decoder takes "-" as the end of the data and drops the rest without an error, which would turn
    // Base64url text or a typo into silently truncated bytes.
    if (input.find('-') != std::string::npos ||
        EVP_DecodeUpdate(context.get(), output.data(), &updateLength,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) < 0)
    {
        throw XCodecError("EVP_DecodeUpdate: invalid Base64 input");
    }
    int finalLength = 0;
    if (EVP_DecodeFinal(context.get(), output.data() + updateLength, &finalLength) < 0)
    {
        throw XCodecError("EVP_DecodeFinal: invalid padding");
    }
    output.resize(static_cast<std::size_t>(updateLength + finalLength));
}
}  // namespace

void Base64Codec::Encode(const std::string& input, std::string& output)
{
    EncodeBytes(reinterpret_cast<const unsigned char*>(input.data()), input.size(), output);
}

void Base64Codec::Encode(const std::vector<unsigned char>& input, std::string& output)
{
    EncodeBytes(input.data(), input.size(), output);
}

void Base64Codec::Decode(const std::string& input, std::string& output)
{
    output.clear();
    std::vector<unsigned char> bytes;
    DecodeBytes(input, bytes);
    output.assign(bytes.begin(), bytes.end());
}

void Base64Codec::Decode(const std::string& input, std::vector<unsigned char>& output)
{
    DecodeBytes(input, output);
}
}  // namespace QelLibrary::Crypto
