#pragma once

#include <string>
#include <string_view>

namespace QelLibrary::StringUtilities
{
// Copy of `text` in which every byte that is not part of a well-formed UTF-8 sequence (stray continuation
// bytes, truncated or overlong sequences, surrogates, code points beyond U+10FFFF) is replaced by U+FFFD.
// Well-formed text comes back unchanged.
std::string ReplaceInvalidUtf8(std::string_view text);

// Whether ReplaceInvalidUtf8 would return `text` unchanged; lets callers keep text that needs no repair
// instead of copying it.
bool IsWellFormedUtf8(std::string_view text);
}  // namespace QelLibrary::StringUtilities
