#include "QelLibrary/Proxy/BypassList.h"

#include <algorithm>
#include <cctype>
#include <vector>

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

// The automaton-based matcher's time grows with the size of the automaton times the length of the URL, and
// repetition counts multiply that size through nested groups: "(x{300}){300}" is 13 characters but 90000
// states, seconds per URL. A host name has at most 253 characters; a pattern for a whole URL still fits in
// this bound many times over.
constexpr std::size_t MaxExpressionSize = 1000;

std::size_t Saturated(std::size_t size)
{
    return std::min(size, MaxExpressionSize + 1);
}

// The size of one group of the expression so far, and of its last item, which a quantifier repeats.
struct GroupSize
{
    std::size_t total = 0;
    std::size_t last = 0;

    void Add(std::size_t size)
    {
        last = size;
        total = Saturated(total + size);
    }

    void Repeat(std::size_t copies)
    {
        const std::size_t repeated = Saturated(last * copies);
        total = Saturated(total - last + repeated);
        last = repeated;
    }
};

// Reads a decimal number at `position`, stopping (without overflow) once it is past the bound.
std::size_t ReadCount(const std::string& expression, std::size_t& position)
{
    std::size_t count = 0;
    while (position < expression.size() && std::isdigit(static_cast<unsigned char>(expression[position])))
    {
        count = Saturated(count * 10 + static_cast<std::size_t>(expression[position] - '0'));
        ++position;
    }
    return count;
}

// For a "{n}" quantifier starting at `position`, the number of copies of the item it asks for, and `position`
// moved to the closing brace; 0 for any other brace, which the compiler judges on its own. The forms with a
// comma cannot occur: the comma separates patterns.
std::size_t ReadRepetitionCopies(const std::string& expression, std::size_t& position)
{
    std::size_t cursor = position + 1;
    const std::size_t copies = ReadCount(expression, cursor);
    if (cursor == position + 1 || cursor >= expression.size() || expression[cursor] != '}')
    {
        return 0;
    }
    position = cursor;
    return std::max<std::size_t>(copies, 1);
}

// An upper estimate of the number of automaton states: one per character, two more per group, and every
// repeated item counted once per copy. Walks the text without recursion, so nesting cannot exhaust the stack.
std::size_t EstimateExpressionSize(const std::string& expression)
{
    std::vector<GroupSize> groups(1);
    for (std::size_t position = 0; position < expression.size(); ++position)
    {
        const char character = expression[position];
        if (character == '(')
        {
            groups.emplace_back();
        }
        else if (character == ')' && groups.size() > 1)
        {
            const std::size_t closed = Saturated(groups.back().total + 2);
            groups.pop_back();
            groups.back().Add(closed);
        }
        else if (character == '{')
        {
            const std::size_t copies = ReadRepetitionCopies(expression, position);
            if (copies > 0)
            {
                groups.back().Repeat(copies);
            }
            else
            {
                groups.back().Add(1);
            }
        }
        else if (character == '+')
        {
            // "x+" is compiled as "xx*".
            groups.back().Repeat(2);
        }
        else
        {
            // An escaped character is one item with its backslash; a following digit counts on its own, which
            // can only over-estimate.
            position += character == '\\' ? 1 : 0;
            groups.back().Add(1);
        }
    }
    std::size_t size = 0;
    for (const GroupSize& group : groups)
    {
        size = Saturated(size + group.total);
    }
    return size;
}

std::regex CompileBoundedSearchExpression(const std::string& expression)
{
    if (EstimateExpressionSize(expression) > MaxExpressionSize)
    {
        throw std::regex_error(std::regex_constants::error_complexity);
    }
    return CompileSearchExpression(expression);
}

BypassList::BypassEntry CreateBypassEntry(const std::string& text)
{
    EnsureWithinCompilerBounds(text);
    try
    {
        return {text, CompileBoundedSearchExpression(TranslatePattern(text))};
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
