/*
 * Checks three input validators, each called with a string and answering true or false or throwing
 * XInvalidTestInputError. The timeout and download-bytes validators parse with stoll, and the
 * inclusive range validator parses with stoull. Each test lists cases and hands them to
 * ExpectOutcomes, which compares either the returned value or the exact error text. The inclusive
 * range validator also refuses a reversed range when it is built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "QelLibrary/IoHandler/InclusiveRangeValidator.h"
#include "QelLibrary/IoHandler/MaxDownloadsBytesValidator.h"
#include "QelLibrary/IoHandler/TimeoutValidator.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

using namespace QelLibrary::IoHandler;

namespace
{
// One value's expected outcome: accepted, refused (false), or the message of the thrown input error.
struct ValidatorCase
{
    std::string value;
    bool accepted;
    std::string error;
};

// The validator is taken as a std::function, so any callable object with this signature fits.
// Cases run in order. An exception of another type leaves the loop, so the test ends there and the
// cases after it are not checked.
void ExpectOutcomes(const std::function<bool(const std::string&)>& validator,
                    std::initializer_list<ValidatorCase> cases)
{
    for (const auto& testCase : cases)
    {
        // An empty error string means the case expects a return value. So no case can expect an
        // exception whose message is empty.
        if (testCase.error.empty())
        {
            EXPECT_EQ(validator(testCase.value), testCase.accepted) << testCase.value;
            continue;
        }
        try
        {
            validator(testCase.value);
            // Reached only when the call returned, so a value given where an error was expected
            // fails the case.
            ADD_FAILURE() << "no error for " << testCase.value;
        }
        catch (const XInvalidTestInputError& error)
        {
            EXPECT_EQ(error.what(), testCase.error);
        }
    }
}

// The suffix that every timeout error message ends with.
const std::string kTimeoutRule = ". Timeout must be a non-negative number (>=0).";
}  // namespace

TEST(ValidatorsTest, TimeoutAcceptsNonNegativeSeconds)
{
    // Leading blanks and trailing text are accepted here, so " 30s" reads as 30. A negative value
    // is refused by returning false, not by throwing. Twenty nines is larger than long long can
    // hold, so it takes the out-of-range message.
    ExpectOutcomes(TimeoutValidator(),
                   {
                       {"0", true, ""},
                       {"30", true, ""},
                       {" 30s", true, ""},
                       {"-1", false, ""},
                       {"abc", false, "stoll. Invalid timeout: abc" + kTimeoutRule},
                       {"", false, "stoll. Invalid timeout: " + kTimeoutRule},
                       {"99999999999999999999", false,
                        "stoll. Timeout out of integer range: 99999999999999999999" + kTimeoutRule},
                   });
}

TEST(ValidatorsTest, MaxDownloadsBytesLetsTheMarkerThrough)
{
    const std::string prefix = "stoll. Invalid maximum download bytes: ";
    // Only the exact marker text is let through; with a trailing blank it goes to the parser and
    // fails. A negative number is refused quietly. One below the smallest 64-bit value gets the
    // range message.
    ExpectOutcomes(MaxDownloadsBytesValidator(),
                   {
                       {"<Bytes.Invalid>", true, ""},
                       {"0", true, ""},
                       {"5000000", true, ""},
                       // Text after the digits would be dropped silently, "1e9" read as 1.
                       {"12abc", false, prefix + "12abc. Must be a valid integer."},
                       {"1e9", false, prefix + "1e9. Must be a valid integer."},
                       {"1e+300", false, prefix + "1e+300. Must be a valid integer."},
                       {"5.0", false, prefix + "5.0. Must be a valid integer."},
                       {"0x10", false, prefix + "0x10. Must be a valid integer."},
                       {"-5", false, ""},
                       {"<Bytes.Invalid> ", false, prefix + "<Bytes.Invalid> . Must be a valid integer."},
                       {"many", false, prefix + "many. Must be a valid integer."},
                       {"-9223372036854775809", false,
                        prefix + "-9223372036854775809. Must be within the range of a 64-bit integer."},
                   });
}

TEST(ValidatorsTest, InclusiveRangeIncludesBothEndsAndWrapsNegatives)
{
    // Both ends are accepted. 18446744073709551616 is 2^64, one past what unsigned long long
    // holds, so stoull reports it out of range.
    ExpectOutcomes(InclusiveRangeValidator(1, 10),
                   {
                       {"1", true, ""},
                       {"10", true, ""},
                       {"0", false, ""},
                       {"11", false, ""},
                       {"-1", false, ""},
                       {"x", false, "stoull. Invalid input: x. Valid range: 1 to 10"},
                       {"18446744073709551616", false,
                        "stoull. Input out of range: 18446744073709551616. Valid range: 1 to 10"},
                   });
    // stoull turns "-1" into 18446744073709551615, the largest unsigned value. That value is this
    // range's upper end, so it is accepted here, while against 1 to 10 the same value is refused.
    ExpectOutcomes(InclusiveRangeValidator(1, 18446744073709551615u), {
                                                                          {"-1", true, ""},
                                                                          {"18446744073709551615", true, ""},
                                                                          {"0", false, ""},
                                                                      });
}

TEST(ValidatorsTest, InclusiveRangeRefusesAnEmptyRange)
{
    // A lower bound above the upper bound throws when the validator is built. Equal bounds make a
    // range of one value.
    EXPECT_THROW(InclusiveRangeValidator(2, 1), QelLibrary::XBrokenInvariantsError);
    EXPECT_TRUE(InclusiveRangeValidator(5, 5)("5"));
}
