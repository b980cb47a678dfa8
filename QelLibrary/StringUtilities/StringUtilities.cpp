/*
 * Byte-wise string helpers. Every classification and case mapping goes through the three private
 * wrappers, which cast each char to unsigned char before calling the <cctype> functions, so bytes
 * above 0x7F are passed as non-negative values. Both trims share TrimView, and each Copy variant
 * copies its input and then runs the matching Inplace function on the copy.
 */
#include "QelLibrary/StringUtilities/StringUtilities.h"

#include <algorithm>
#include <cctype>

namespace QelLibrary::StringUtilities
{
namespace
{
bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string_view TrimView(std::string_view text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsSpace).base();
    // Empty or all-space text leaves first at the end and last at the beginning, so first >= last
    // and an empty view is returned. For " a " first is 1 and last is 2, giving substr(1, 1) =
    // "a".
    if (first >= last)
    {
        return {};
    }
    return text.substr(static_cast<std::size_t>(first - text.begin()),
                       static_cast<std::size_t>(last - first));
}
}  // namespace

void ToLowerInplace(std::string& text)
{
    std::transform(text.begin(), text.end(), text.begin(), Lower);
}

std::string ToLowerCopy(std::string_view text)
{
    std::string copy(text);
    ToLowerInplace(copy);
    return copy;
}

void ToUpperInplace(std::string& text)
{
    std::transform(text.begin(), text.end(), text.begin(), Upper);
}

std::string ToUpperCopy(std::string_view text)
{
    std::string copy(text);
    ToUpperInplace(copy);
    return copy;
}

void TrimInplace(std::string& text)
{
    text = std::string(TrimView(text));
}

std::string TrimCopy(std::string_view text)
{
    return std::string(TrimView(text));
}

bool IsEmptyOrWhitespace(std::string_view text)
{
    // Empty text gives true, as all_of holds on an empty range.
    return std::all_of(text.begin(), text.end(), IsSpace);
}

bool IsValidHexString(std::string_view text)
{
    // Empty text is refused explicitly, since all_of alone would accept it.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool IsCaseInsensitiveEqual(std::string_view left, std::string_view right)
{
    // Sizes are compared first because this std::equal overload reads right only as far as left's
    // length.
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(),
                                                     [](char a, char b) { return Upper(a) == Upper(b); });
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Each found separator closes a piece and the search resumes past it. For "a,,b" this yields
    // substr(0,1) = "a", then substr(2,0) = "", then the tail "b".
    for (std::size_t end = text.find(separator); end != std::string_view::npos;
         end = text.find(separator, start))
    {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The tail after the last separator is always added, so the result holds at least one piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view lowerCaseNeedle)
{
    // Only text bytes are lowered, so the needle must already be lower case to match. An empty
    // needle matches any non-empty text, but with empty text search returns end and the result is
    // false.
    const auto lowerEquals = [](char textChar, char needleChar) { return Lower(textChar) == needleChar; };
    return std::search(text.begin(), text.end(), lowerCaseNeedle.begin(), lowerCaseNeedle.end(),
                       lowerEquals) != text.end();
}
}  // namespace QelLibrary::StringUtilities
