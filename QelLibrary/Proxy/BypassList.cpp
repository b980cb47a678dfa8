#include "QelLibrary/Proxy/BypassList.h"

#include <algorithm>
#include <cctype>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"

namespace QelLibrary::Proxy
{
namespace
{
bool IsSeparator(char character)
{
    return character == ',' || character == ';';
}

// A backtracking matcher needs exponential time for patterns like "*a*a*a" and recurses once per character of
// the URL, so a long URL overflows the stack. libstdc++ offers an automaton-based matcher with bounded depth.
constexpr std::regex::flag_type ExpressionFlags = std::regex::ECMAScript | std::regex::icase
#ifdef __GLIBCXX__
                                                  | std::regex_constants::__polynomial
#endif
    ;

// An unanchored search restarts at every position (quadratic time); a leading "match anything" lets one
// pass from the start find the pattern at any position instead.
std::regex CompileSearchExpression(const std::string& expression)
{
    // Compiled alone first: the wrapping group could otherwise balance a stray parenthesis.
    std::regex(expression, ExpressionFlags);
    return std::regex("[\\s\\S]*(?:" + expression + ")", ExpressionFlags);
}

// '*' is the only wildcard; dots and brackets are literal, as they are in host names and addresses.
std::string TranslatePattern(const std::string& pattern)
{
    std::string expression;
    for (const char character : pattern)
    {
        if (character == '*')
        {
            expression += ".*";
            continue;
        }
        if (character == '.' || character == '[' || character == ']')
        {
            expression += '\\';
        }
        expression += character;
    }
    return expression;
}

// The standard library's expression compiler recurses once per term of a sequence and several times per
// group level, and reads numbers (back-references, repetition counts) into an int without an overflow check.
// Host and URL patterns need none of that in bulk, so patterns are held within bounds that keep its stack use
// to a few hundred frames before it ever sees them.
constexpr std::size_t MaxPatternLength = 1024;
constexpr int MaxGroupDepth = 16;
constexpr std::size_t MaxNumberDigits = 5;

[[noreturn]] void RefusePattern(const std::string& reason)
{
    throw XBrokenInvariantsError("Invalid proxy bypass-list entry: " + reason);
}

// Counts the group depth and the digits of a number that follows a backslash or stands between braces.
void EnsureWithinCompilerBounds(const std::string& pattern)
{
    if (pattern.size() > MaxPatternLength)
    {
        RefusePattern("a pattern may hold at most " + std::to_string(MaxPatternLength) + " characters.");
    }
    int depth = 0;
    bool escaped = false;
    bool inBraces = false;
    bool inNumber = false;
    std::size_t digits = 0;
    for (const char character : pattern)
    {
        const bool isDigit = std::isdigit(static_cast<unsigned char>(character)) != 0;
        digits = isDigit && (inNumber || escaped || inBraces) ? digits + 1 : 0;
        inNumber = digits > 0;
        if (digits > MaxNumberDigits)
        {
            RefusePattern("a back-reference or repetition count may have at most " +
                          std::to_string(MaxNumberDigits) + " digits.");
        }
        if (escaped)
        {
            escaped = false;
            continue;
        }
        escaped = character == '\\';
        inBraces = (inBraces || character == '{') && character != '}';
        depth += character == '(' ? 1 : (character == ')' ? -1 : 0);
        if (depth > MaxGroupDepth)
        {
            RefusePattern("groups may be nested at most " + std::to_string(MaxGroupDepth) + " levels deep.");
        }
    }
}

BypassList::BypassEntry CreateBypassEntry(const std::string& text)
{
    EnsureWithinCompilerBounds(text);
    try
    {
        return {text, CompileSearchExpression(TranslatePattern(text))};
    }
    catch (const std::regex_error& error)
    {
        throw XBrokenInvariantsError("Invalid proxy bypass-list entry: " + text + ". " + error.what());
    }
}
}  // namespace

BypassList::BypassList(const std::string& list)
{
    std::string piece;
    const auto appendPiece = [this, &piece]
    {
        const std::string trimmed = StringUtilities::TrimCopy(piece);
        if (!trimmed.empty())
        {
            m_entries.push_back(CreateBypassEntry(trimmed));
        }
        piece.clear();
    };
    for (const char character : list)
    {
        if (IsSeparator(character))
        {
            appendPiece();
        }
        else
        {
            piece += character;
        }
    }
    appendPiece();
}

bool BypassList::IsBypassed(const std::string& url) const
{
    return std::any_of(
        m_entries.begin(), m_entries.end(),
        [&url](const BypassEntry& entry)
        { return std::regex_search(url, entry.expression, std::regex_constants::match_continuous); });
}

std::string BypassList::ToString() const
{
    std::string text;
    for (const BypassEntry& entry : m_entries)
    {
        text += entry.text + ',';
    }
    if (!text.empty())
    {
        text.pop_back();
    }
    return text;
}
}  // namespace QelLibrary::Proxy
