#include "QelLibrary/Proxy/BypassList.h"

#include <algorithm>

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

BypassList::BypassEntry CreateBypassEntry(const std::string& text)
{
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
