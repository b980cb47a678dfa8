#pragma once

#include <string>

namespace QelLibrary::IoHandler
{
// Accepts a non-negative decimal byte count, or the marker kInvalidBytesMarker that the FTP monitor's policy
// recognises; throws XInvalidTestInputError for a text without a number.
class MaxDownloadsBytesValidator
{
public:
    static constexpr const char* kInvalidBytesMarker = "<Bytes.Invalid>";

    bool operator()(const std::string& value) const;
};
}  // namespace QelLibrary::IoHandler
