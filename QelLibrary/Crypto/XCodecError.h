#pragma once

#include <stdexcept>
#include <string>

namespace QelLibrary::Crypto
{
// Data that could not be encoded or decoded.
class XCodecError : public std::runtime_error
{
public:
    explicit XCodecError(const std::string& detail) : std::runtime_error("Codec error: " + detail) {}
};
}  // namespace QelLibrary::Crypto
