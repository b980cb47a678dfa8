#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QelLibrary/Proxy/BypassList.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::Proxy::BypassList;

namespace
{
std::vector<std::string> TextsOf(const BypassList& list)
{
    std::vector<std::string> texts;
    for (const auto& entry : list.GetEntries())
    {
        texts.push_back(entry.text);
    }
    return texts;
}

struct MatchCase
{
    std::string pattern;
    std::string url;
    bool bypassed;
};
}  // namespace

TEST(BypassListTest, EmptyOrBlankListsBypassNothing)
{
    for (const std::string text : {"", " ", ",;,", " ; , \t,"})
    {
        const BypassList list(text);
        EXPECT_TRUE(list.IsEmpty()) << '"' << text << '"';
        EXPECT_EQ(list.ToString(), "");
        EXPECT_FALSE(list.IsBypassed("ftp://host/file"));
    }
    EXPECT_TRUE(BypassList().IsEmpty());
    EXPECT_FALSE(BypassList().IsBypassed(""));
}

TEST(BypassListTest, SplitsOnCommasAndSemicolonsAndTrimsEachPattern)
{
    const BypassList list(" srv1 ; srv2,,");
    EXPECT_EQ(TextsOf(list), (std::vector<std::string>{"srv1", "srv2"}));
    EXPECT_EQ(list.ToString(), "srv1,srv2");

    const BypassList mixed("a;b,\tc d ;*.Srv.Lan");
    EXPECT_EQ(TextsOf(mixed), (std::vector<std::string>{"a", "b", "c d", "*.Srv.Lan"}));
    EXPECT_EQ(mixed.ToString(), "a,b,c d,*.Srv.Lan");
}

TEST(BypassListTest, MatchesPatternsAnywhereWithoutCase)
{
    const std::vector<MatchCase> cases = {
        {"SRV1", "ftp://srv1:21/f", true},
        {"a.b", "ftp://aXb/f", false},
        {"a.b", "ftp://A.B/f", true},
        {"10.0.0.1", "ftp://110.0.0.15/f", true},
        {"*", "anything", true},
        {"*", "", true},
        {"*.Srv.Lan", "sftp://host.srv.LAN:22/x", true},
        {"*.Srv.Lan", "sftp://srv.lan/x", false},
        {"[::1]", "ftp://[::1]:21/x", true},
        {"[::1]", "ftp://:/x", false},
        {"upload", "ftp://host/Upload/file", true},
        {"other", "ftp://host/file", false},
        // Other characters keep their meaning in expressions.
        {"^ftp://inner", "ftp://inner.lan/x", true},
        {"^inner", "ftp://inner.lan/x", false},
        {"bin$", "ftp://h/f.bin", true},
        {"bin$", "ftp://h/f.bin.txt", false},
        {"alpha|beta", "ftp://beta/x", true},
    };
    for (const MatchCase& match : cases)
    {
        EXPECT_EQ(BypassList(match.pattern).IsBypassed(match.url), match.bypassed)
            << match.pattern << " in " << match.url;
    }
    const BypassList list("nomatch; second.example");
    EXPECT_TRUE(list.IsBypassed("ftp://Second.Example/x"));
}

TEST(BypassListTest, RefusesAPatternThatIsNotAnExpressionAndBuildsNothing)
{
    const std::string prefix = "Invalid proxy bypass-list entry: a(b. ";
    try
    {
        BypassList("good, a(b ,other");
        ADD_FAILURE() << "an unbalanced parenthesis was accepted";
    }
    catch (const XBrokenInvariantsError& error)
    {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        EXPECT_GT(message.size(), prefix.size()) << "the engine's description is missing";
    }
    EXPECT_THROW(BypassList("a)(b"), XBrokenInvariantsError);
}

// The matcher's time grows with the size of the compiled automaton times the URL's length; repetition counts
// multiply that size through nested groups, so a few characters could ask for seconds per URL.
TEST(BypassListTest, RefusesPatternsWhoseAutomatonWouldBeTooLarge)
{
    const std::vector<std::string> refused = {
        "(x{300}){300}",
        "((x{40}){40}){40}",
        "x{1001}",
        "(ab+){999}",
        "a{100000000000000000000}",
        std::string(500, '(') + "a" + std::string(500, ')'),
        std::string(1001, 'h'),
    };
    for (const std::string& pattern : refused)
    {
        try
        {
            BypassList("srv.lan;" + pattern);
            ADD_FAILURE() << "accepted: " << pattern.substr(0, 40);
        }
        catch (const XBrokenInvariantsError& error)
        {
            // Refused through the list's error path, by whichever bound meets the pattern first.
            EXPECT_EQ(std::string(error.what()).rfind("Invalid proxy bypass-list entry: ", 0), 0u)
                << error.what();
        }
    }
}

TEST(BypassListTest, AcceptsGenerousPatternsUpToTheBound)
{
    const std::string longestHostName = std::string(63, 'a') + '.' + std::string(63, 'b') + '.' +
                                        std::string(63, 'c') + '.' + std::string(61, 'd');
    const std::string url = "ftp://" + longestHostName + ":21/f";
    for (const std::string& pattern :
         {longestHostName, "*" + longestHostName + "*", std::string("(x{10}){10}"), std::string("x{900}"),
          std::string(16, '(') + "srv" + std::string(16, ')')})
    {
        EXPECT_NO_THROW(BypassList{pattern}) << pattern.substr(0, 40);
    }
    EXPECT_TRUE(BypassList("*" + longestHostName + "*").IsBypassed(url));
    EXPECT_TRUE(BypassList("x{3}y").IsBypassed("ftp://xxxy/f"));
    EXPECT_FALSE(BypassList("x{3}y").IsBypassed("ftp://xxy/f"));
}

TEST(BypassListTest, CopiesMatchIndependently)
{
    BypassList copy;
    {
        const BypassList original("srv*.lan");
        copy = original;
    }
    EXPECT_TRUE(copy.IsBypassed("ftp://srv7.lan/x"));
    EXPECT_EQ(copy.ToString(), "srv*.lan");
}

// A backtracking matcher needs hours for many wildcards and overflows its stack on a long URL.
TEST(BypassListTest, ManyWildcardsAndLongUrlsFinishWithoutCrashing)
{
    const BypassList wildcards("*a*a*a*a*a*a*a*a*x");
    const std::string url = "ftp://host/" + std::string(2000, 'a');
    EXPECT_FALSE(wildcards.IsBypassed(url));
    EXPECT_TRUE(wildcards.IsBypassed(url + "x"));

    const BypassList suffix("*.bin");
    const std::string longUrl = "ftp://host/" + std::string(50000, 'a');
    EXPECT_FALSE(suffix.IsBypassed(longUrl));
    EXPECT_TRUE(suffix.IsBypassed(longUrl + ".BIN"));
}

// These would crash or overflow inside the expression compiler; they must be refused before it sees them.
TEST(BypassListTest, RefusesPatternsBeyondTheCompilersBoundsBeforeCompilingThem)
{
    const std::string prefix = "Invalid proxy bypass-list entry: ";
    const struct
    {
        std::string list;
        std::string reason;
    } cases[] = {
        // Met by the length bound first; the nesting bound holds for short patterns.
        {std::string(50000, '(') + "a" + std::string(50000, ')'),
         "a pattern may hold at most 1024 characters."},
        {"ok," + std::string(17, '(') + "a" + std::string(17, ')'),
         "groups may be nested at most 16 levels deep."},
        {"(a)\\100000000000000000000", "a back-reference or repetition count may have at most 5 digits."},
        {"a{100000000000000000000}", "a back-reference or repetition count may have at most 5 digits."},
        {"a{100000}", "a back-reference or repetition count may have at most 5 digits."},
        {std::string(100000, 'a'), "a pattern may hold at most 1024 characters."},
        {"x;" + std::string(1025, '*'), "a pattern may hold at most 1024 characters."},
    };
    for (const auto& c : cases)
    {
        try
        {
            BypassList list(c.list);
            ADD_FAILURE() << "accepted: " << c.list.substr(0, 40);
        }
        catch (const XBrokenInvariantsError& error)
        {
            EXPECT_EQ(std::string(error.what()), prefix + c.reason) << c.list.substr(0, 40);
        }
    }
}

TEST(BypassListTest, PatternsWithinTheBoundsStillWork)
{
    const std::string deepest = std::string(16, '(') + "srv" + std::string(16, ')');
    EXPECT_TRUE(BypassList(deepest).IsBypassed("ftp://srv1/x"));
    EXPECT_TRUE(BypassList("10.0.0.12345678").IsBypassed("ftp://10.0.0.12345678/"));
    EXPECT_TRUE(BypassList("a{2}b").IsBypassed("ftp://aab/"));
    std::string escapedParentheses;
    for (int count = 0; count < 20; ++count)
    {
        escapedParentheses += "\\(";
    }
    EXPECT_TRUE(BypassList(escapedParentheses + "x").IsBypassed("ftp://" + std::string(20, '(') + "x/"));
    // The size of the matcher's automaton bounds a literal pattern a little below the length bound.
    const std::string longest = "*" + std::string(900, 'a');
    EXPECT_TRUE(BypassList(longest).IsBypassed("ftp://h/" + std::string(900, 'a')));
}
