/*
 * Tests ReplaceInvalidUtf8 and IsWellFormedUtf8. Well-formed text, including an embedded NUL and
 * the code points at each encoding's edge, is returned unchanged. Every byte outside a well-formed
 * sequence becomes one U+FFFD.
 */
#include <gtest/gtest.h>

#include "QelLibrary/StringUtilities/Utf8Repair.h"

using QelLibrary::StringUtilities::IsWellFormedUtf8;
using QelLibrary::StringUtilities::ReplaceInvalidUtf8;

namespace
{
// U+FFFD encoded as UTF-8.
const std::string Replacement = "\xEF\xBF\xBD";
}

TEST(Utf8RepairTest, WellFormedTextIsKept)
{
    const std::string rows[] = {
        "",
        "plain ASCII\n",
        std::string("nul\0inside", 10),
        "\xC3\xA9t\xC3\xA9",  // two-byte sequences
        "\xE2\x82\xAC",       // three bytes
        "\xED\x9F\xBF",       // last code point before the surrogates
        "\xF0\x9F\x98\x80",   // four bytes
        "\xF4\x8F\xBF\xBF",   // U+10FFFF
    };
    for (const std::string& text : rows)
    {
        EXPECT_EQ(ReplaceInvalidUtf8(text), text);
        EXPECT_TRUE(IsWellFormedUtf8(text));
    }
}

TEST(Utf8RepairTest, EveryByteOutsideAWellFormedSequenceBecomesOneReplacementCharacter)
{
    // Replacement is per byte, not per bad sequence. The overlong "\xC0\x80" gives two, the
    // surrogate and the over-range forms give one per byte, and a truncated "\xE2\x82" gives two.
    // An ASCII byte after a cut sequence survives.
    const std::pair<std::string, std::string> rows[] = {
        {"a\xFF"
         "b",
         "a" + Replacement + "b"},
        {"\x80", Replacement},                                      // stray continuation byte
        {"\xC0\x80", Replacement + Replacement},                    // overlong NUL
        {"\xE0\x80\xAF", Replacement + Replacement + Replacement},  // overlong three-byte form
        {"\xED\xA0\x80", Replacement + Replacement + Replacement},  // surrogate
        {"\xF4\x90\x80\x80", Replacement + Replacement + Replacement + Replacement},  // beyond U+10FFFF
        {"\xE2\x82", Replacement + Replacement},                                      // truncated at the end
        {"\xE2\x82"
         "A",
         Replacement + Replacement + "A"},  // cut by an ASCII byte
        {"\xC3\xA9\xC3", "\xC3\xA9" + Replacement},
    };
    for (const auto& [text, expected] : rows)
    {
        EXPECT_EQ(ReplaceInvalidUtf8(text), expected);
        // Every row that needs repair is also reported as not well formed.
        EXPECT_FALSE(IsWellFormedUtf8(text));
    }
}
