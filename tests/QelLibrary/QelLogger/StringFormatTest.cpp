/*
 * Tests StringFormat, which fills each "{}" pair left to right with the next argument printed
 * through its stream operator. Any other brace is copied as it stands. Extra arguments are
 * ignored, and each placeholder without an argument becomes "[MissingArgument]", so a mismatch
 * never throws. The last test pins the IsContainer trait so that text types are not treated as
 * containers.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "QelLibrary/QelDomain/Milliseconds.h"
#include "QelLibrary/QelLogger/StringFormat.h"

using QelLibrary::QelDomain::Milliseconds;
using QelLibrary::QelLogger::IsContainer;
using QelLibrary::QelLogger::StringFormat;

namespace
{
TEST(StringFormatTest, FillsPlaceholdersLeftToRight)
{
    EXPECT_EQ(StringFormat("{} of {}", 3, std::string("five")), "3 of five");
    EXPECT_EQ(StringFormat("{}{}", std::string_view("a"), "b"), "ab");
    EXPECT_EQ(StringFormat("ends with {}", 1L), "ends with 1");
    EXPECT_EQ(StringFormat("{} starts", -2L), "-2 starts");
    EXPECT_EQ(StringFormat("{} and {}", 4096UL, 1000000UL), "4096 and 1000000");
}

TEST(StringFormatTest, MismatchedArgumentsNeverFail)
{
    EXPECT_EQ(StringFormat("plain text", 1, 2), "plain text");
    EXPECT_EQ(StringFormat("", 1), "");
    EXPECT_EQ(StringFormat("only {}", "one", "two"), "only one");
    EXPECT_EQ(StringFormat("{} and {}", "one"), "one and [MissingArgument]");
    EXPECT_EQ(StringFormat("{} {}"), "[MissingArgument] [MissingArgument]");
}

TEST(StringFormatTest, BracesOtherThanAPairAreCopied)
{
    // In "{{}}" the first "{" is copied, "{}" takes the 7 and the last "}" is copied, which gives
    // "{7}".
    EXPECT_EQ(StringFormat("{{}}", 7), "{7}");
    EXPECT_EQ(StringFormat("{}}", 7), "7}");
    EXPECT_EQ(StringFormat("{0} { } {", 7), "{0} { } {");
}

TEST(StringFormatTest, ArgumentsPrintThroughTheirStreamOperators)
{
    EXPECT_EQ(StringFormat("{} {}", true, false), "true false");
    EXPECT_EQ(StringFormat("{}", 1234567), "1234567");
    // Milliseconds prints through its own stream operator, for example 250 becomes "250ms".
    EXPECT_EQ(StringFormat("{} / {}", Milliseconds(250), Milliseconds(1000)), "250ms / 1000ms");
    const char* missing = nullptr;
    // A null char pointer prints as "(null)" instead of being dereferenced.
    EXPECT_EQ(StringFormat("[{}]", missing), "[(null)]");
}

TEST(StringFormatTest, TextIsNotAContainer)
{
    // std::string and std::string_view have begin and end like containers, but they must still
    // count as text here.
    EXPECT_FALSE(IsContainer<std::string>::value);
    EXPECT_FALSE(IsContainer<std::string_view>::value);
    EXPECT_FALSE(IsContainer<const char*>::value);
    EXPECT_FALSE(IsContainer<int>::value);
    EXPECT_TRUE(IsContainer<std::vector<int>>::value);
}
}  // namespace
