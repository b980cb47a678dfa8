/*
 * Tests `ReadSecretOption`, which copies one option's value from a parsed command into a
 * `SensitiveString`. It returns false when the option is absent and leaves the target alone in
 * that case. It refuses control characters with a message that names the value by its label, not
 * its content, and can let line breaks through. A freed-memory watch checks that the plain copies
 * made while reading are wiped.
 */
#include "QelLibrary/IoHandler/SecretOption.h"

#include <gtest/gtest.h>

#include <string>

#include "QelLibrary/FreedMemoryWatch.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "TestSupport/SampleCommandTable.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::IoHandler::ReadSecretOption;
using QelLibrary::IoHandler::XInvalidTestInputError;
using QelLibrary::QelDomain::SensitiveString;

namespace
{
// Longer than a small-string buffer, so copies of it are heap allocations that the freed-memory
// watch can find.
const std::string LongSecret = "Zx9SecretQ-long-enough-to-live-on-the-heap";

// Places the secret as the -i value, next to the required -u and -k options.
std::unique_ptr<QelLibrary::IoHandler::IQelCommand> ParsedSample(const char* secretValue)
{
    auto command = TestSupport::BuildSampleCommand(TestSupport::MakeAdapterFactory());
    TestSupport::ParseArguments(*command, {"prog", "-u", "x", "-k", "K", "-i", secretValue});
    return command;
}
}  // namespace

TEST(SecretOptionTest, ReadsAGivenValueAndLeavesAMissingOneAlone)
{
    const auto command = ParsedSample(LongSecret.c_str());
    SensitiveString secret("kept");
    EXPECT_TRUE(ReadSecretOption(*command, 'i', "test id", secret));
    EXPECT_EQ(secret.Get(), LongSecret);

    SensitiveString untouched("kept");
    // The sample leaves c unset, so the call returns false and "kept" survives.
    EXPECT_FALSE(ReadSecretOption(*command, 'c', "commands", untouched));
    EXPECT_EQ(untouched.Get(), "kept");
}

TEST(SecretOptionTest, RefusesEveryControlCharacterWithoutQuotingTheValue)
{
    // Starts at 1 because a NUL would end the C string before the parser saw the rest. Control
    // characters are those below 0x20 plus DEL (0x7F).
    for (int code = 1; code <= 0x7F; ++code)
    {
        const bool control = code < 0x20 || code == 0x7F;
        const std::string value = "pw" + std::string(1, static_cast<char>(code)) + "DELE victim.txt";
        const auto command = ParsedSample(value.c_str());
        SensitiveString secret;
        if (control)
        {
            // The message names only the label ("password"), never the refused text.
            EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>(
                [&] { ReadSecretOption(*command, 'i', "password", secret); },
                "The password must not contain control characters."))
                << code;
        }
        else
        {
            EXPECT_TRUE(ReadSecretOption(*command, 'i', "password", secret)) << code;
        }
    }
}

// A private key's text spans lines; any other control character is refused in it as in a password.
TEST(SecretOptionTest, LetsLineBreaksThroughOnlyWhereAllowed)
{
    // Under `SecretLineBreaks::Allowed` only '\n' and '\r' pass, and the value is stored
    // unchanged; every other code below 0x20 is still refused.
    for (int code = 1; code < 0x20; ++code)
    {
        const bool lineBreak = code == '\n' || code == '\r';
        const std::string value = "-----BEGIN" + std::string(1, static_cast<char>(code)) + "b3Blbn";
        const auto command = ParsedSample(value.c_str());
        SensitiveString secret;
        if (lineBreak)
        {
            EXPECT_TRUE(ReadSecretOption(*command, 'i', "private key", secret,
                                         QelLibrary::IoHandler::SecretLineBreaks::Allowed))
                << code;
            EXPECT_EQ(secret.Get(), value);
        }
        else
        {
            EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>(
                [&] {
                    ReadSecretOption(*command, 'i', "private key", secret,
                                     QelLibrary::IoHandler::SecretLineBreaks::Allowed);
                },
                "The private key must not contain control characters."))
                << code;
        }
    }
}

// The plain copy the reader goes through is wiped, also when the value is refused.
TEST(SecretOptionTest, LeavesNoPlainCopyInFreedMemory)
{
    // Both commands are parsed before the watch starts, so it tracks only what the two reads free.
    // The refused value contains the secret followed by a line feed.
    const auto accepted = ParsedSample(LongSecret.c_str());
    const std::string refusedValue = LongSecret + "\n";
    const auto refused = ParsedSample(refusedValue.c_str());
    TestSupport::FreedMemoryWatch watch(LongSecret);
    {
        SensitiveString secret;
        ReadSecretOption(*accepted, 'i', "password", secret);
        EXPECT_THROW(ReadSecretOption(*refused, 'i', "password", secret), XInvalidTestInputError);
    }
    EXPECT_EQ(watch.BlocksHoldingSecret(), 0u);
}
