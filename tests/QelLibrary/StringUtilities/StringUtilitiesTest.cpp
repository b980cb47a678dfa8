/*
 * Tests the string helpers: ASCII-only case mapping, trimming and blank checks, hex validation,
 * case-insensitive comparison, SplitAt, and ContainsIgnoringCase.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "QelLibrary/StringUtilities/StringUtilities.h"

using namespace QelLibrary::StringUtilities;

TEST(StringUtilitiesTest, MapsCaseBytewise)
{
    // Only ASCII letters change; the UTF-8 bytes C3 84 stay as they were.
    std::string text = "MiXeD 1\xC3\x84";
    ToLowerInplace(text);
    EXPECT_EQ(text, "mixed 1\xC3\x84");
    EXPECT_EQ(ToUpperCopy("abc-Z"), "ABC-Z");
    EXPECT_EQ(ToLowerCopy("ABC"), "abc");
}

TEST(StringUtilitiesTest, TrimsOnlyTheEnds)
{
    std::string text = "  a b  ";
    TrimInplace(text);
    EXPECT_EQ(text, "a b");
    EXPECT_EQ(TrimCopy(" \t\n"), "");
    EXPECT_EQ(TrimCopy(""), "");
    // CR, LF, vertical tab and form feed all count as whitespace at either end.
    EXPECT_EQ(TrimCopy("\r\nx\v\f"), "x");
    EXPECT_TRUE(IsEmptyOrWhitespace(""));
    EXPECT_TRUE(IsEmptyOrWhitespace(" \t\r\n"));
    EXPECT_FALSE(IsEmptyOrWhitespace(" x "));
}

TEST(StringUtilitiesTest, ChecksHexDigitsAndComparesWithoutCase)
{
    EXPECT_FALSE(IsValidHexString(""));
    EXPECT_TRUE(IsValidHexString("0aF9"));
    // Empty text and a "0x" prefix are both rejected; only hex digits are allowed.
    EXPECT_FALSE(IsValidHexString("0x1"));
    EXPECT_TRUE(IsCaseInsensitiveEqual("Abc", "aBC"));
    EXPECT_FALSE(IsCaseInsensitiveEqual("abc", "abcd"));
    EXPECT_TRUE(IsCaseInsensitiveEqual("", ""));
}

TEST(StringUtilitiesTest, SplitAtKeepsEmptyPieces)
{
    using QelLibrary::StringUtilities::SplitAt;
    using Pieces = std::vector<std::string_view>;
    // Empty pieces are kept, so n separators give n + 1 pieces and "" gives one empty piece.
    EXPECT_EQ(SplitAt("", ','), Pieces({""}));
    EXPECT_EQ(SplitAt("a", ','), Pieces({"a"}));
    EXPECT_EQ(SplitAt("a,,b", ','), Pieces({"a", "", "b"}));
    EXPECT_EQ(SplitAt(",a,", ','), Pieces({"", "a", ""}));
    // Only the given separator splits; other punctuation stays inside a piece.
    EXPECT_EQ(SplitAt("a;b,c", ';'), Pieces({"a", "b,c"}));
}

TEST(StringUtilitiesTest, FindsALowerCaseNeedleInAnyCase)
{
    struct Case
    {
        const char* text;
        const char* needle;
        bool found;
    };
    // Only the text's case is folded: the upper-case header name matches, and a partial needle
    // does not.
    for (const Case& c :
         {Case{"Proxy-AUTHORIZATION: Basic x", "authorization:", true}, Case{"user=ALICE", "alice", true},
          Case{"alic", "alice", false}, Case{"Authorization without colon", "authorization:", false},
          // The needle is compared as given: an upper-case needle never matches.
          Case{"ALICE", "ALICE", false}, Case{"", "a", false}})
    {
        EXPECT_EQ(ContainsIgnoringCase(c.text, c.needle), c.found) << c.text << " / " << c.needle;
    }
}
