/*
 * Checks that ReportableText turns any text into one short line of valid UTF-8 that is fit for a
 * report. If the text holds any of the given secrets, in any letter case, the whole text is
 * replaced by a fixed marker. SecretsToMask builds that secret list from sensitive strings and
 * leaves out the ones that are empty.
 */
#include "QelLibrary/Reporting/ReportableText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using QelLibrary::Reporting::MaxReportableTextBytes;
using QelLibrary::Reporting::ReportableText;
using QelLibrary::Reporting::SecretsToMask;

TEST(ReportableTextTest, TextHoldingASecretIsMaskedWhole)
{
    const std::vector<std::string_view> secrets = {"Hunter2", "alice"};
    // "ALICE" matches the secret "alice" even though the case differs, and the whole message is
    // replaced, not only the matching word.
    EXPECT_EQ(ReportableText("530 Login incorrect for ALICE", secrets), ">>MASKED<<");
    EXPECT_EQ(ReportableText("password hunter2 refused", secrets), ">>MASKED<<");
    EXPECT_EQ(ReportableText("530 Login incorrect", secrets), "530 Login incorrect");
}

TEST(ReportableTextTest, TextBecomesOneLineOfValidUtf8AndIsCutWhenLong)
{
    // CR, LF, tab and DEL each become one space, so "\r\n" leaves two spaces and the trailing DEL
    // leaves one.
    EXPECT_EQ(ReportableText("line one\r\nline\ttwo\x7f", {}), "line one  line two ");
    EXPECT_EQ(ReportableText("bad \xff byte", {}), "bad \xEF\xBF\xBD byte");

    // The two-byte é begins at byte MaxReportableTextBytes - 1, so a cut at the limit keeps only
    // its first byte. That lone byte becomes one U+FFFD, and "..." then marks the cut.
    const std::string cut = ReportableText(std::string(MaxReportableTextBytes - 1, 'a') + "\xC3\xA9tail", {});
    EXPECT_EQ(cut, std::string(MaxReportableTextBytes - 1, 'a') + "\xEF\xBF\xBD...");
    // Text of exactly the limit is kept whole, with no ellipsis.
    EXPECT_EQ(ReportableText(std::string(MaxReportableTextBytes, 'b'), {}),
              std::string(MaxReportableTextBytes, 'b'));
}

TEST(ReportableTextTest, OnlySecretsThatAreSetAreMasked)
{
    const QelLibrary::QelDomain::SensitiveString empty;
    const QelLibrary::QelDomain::SensitiveString password("pw");
    // The empty SensitiveString is dropped, so only "pw" stays and is matched without regard to
    // case.
    const auto secrets = SecretsToMask({&empty, &password});
    ASSERT_EQ(secrets.size(), 1u);
    EXPECT_EQ(ReportableText("any text", secrets), "any text");
    EXPECT_EQ(ReportableText("a PW here", secrets), ">>MASKED<<");
}
}  // namespace
