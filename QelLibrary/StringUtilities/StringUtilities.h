#pragma once

#include <string>
#include <string_view>
#include <vector>

// Byte-wise helpers in the "C" locale; bytes are classified as unsigned values.
namespace QelLibrary::StringUtilities
{
void ToLowerInplace(std::string& text);
std::string ToLowerCopy(std::string_view text);
void ToUpperInplace(std::string& text);
std::string ToUpperCopy(std::string_view text);
void TrimInplace(std::string& text);
std::string TrimCopy(std::string_view text);
bool IsEmptyOrWhitespace(std::string_view text);
bool IsValidHexString(std::string_view text);
bool IsCaseInsensitiveEqual(std::string_view left, std::string_view right);
// The pieces between separators, empty ones included: "a,,b" gives "a", "", "b"; "" gives one empty piece.
std::vector<std::string_view> SplitAt(std::string_view text, char separator);
// Whether `text` holds `lowerCaseNeedle` in any letter case; the needle is given in lower case already, as
// it is searched for in many texts.
bool ContainsIgnoringCase(std::string_view text, std::string_view lowerCaseNeedle);
}  // namespace QelLibrary::StringUtilities
