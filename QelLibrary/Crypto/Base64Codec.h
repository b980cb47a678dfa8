#pragma once

#include <string>
#include <vector>

namespace QelLibrary::Crypto
{
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Every operation clears its output first
// and throws XCodecError on failure, leaving the output unusable.
class Base64Codec
{
public:
    static void Encode(const std::string& input, std::string& output);
    static void Encode(const std::vector<unsigned char>& input, std::string& output);
    static void Decode(const std::string& input, std::string& output);
    static void Decode(const std::string& input, std::vector<unsigned char>& output);
};
}  // namespace QelLibrary::Crypto
