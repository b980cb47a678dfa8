/*
 * Tests ConvertToSigned64, ConvertToUnsigned64 and ConvertToDouble. Each one reads a leading
 * number as strtoll, strtoull or strtod would and reports Converted, NoNumber or OutOfRange. The
 * output variable is written only when the status is Converted.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "QelLibrary/StringUtilities/NumberConversion.h"

using namespace QelLibrary::StringUtilities;

namespace
{
// One input with the status and value expected after converting it.
template <typename Number>
struct ConversionCase
{
    const char* text;
    NumberConversionStatus status;
    Number value;
};

constexpr auto kOk = NumberConversionStatus::Converted;
constexpr auto kNoNumber = NumberConversionStatus::NoNumber;
constexpr auto kRange = NumberConversionStatus::OutOfRange;
// Placed in the output before each call; if it is still there afterwards, nothing was written.
constexpr int64_t kUntouched = 4242;

// Presets the output to kUntouched for every case and checks both the status and the resulting
// value.
template <typename Number, typename Converter>
void ExpectConversions(Converter convert, std::initializer_list<ConversionCase<Number>> cases)
{
    for (const auto& testCase : cases)
    {
        Number value = kUntouched;
        EXPECT_EQ(convert(testCase.text, value), testCase.status) << testCase.text;
        EXPECT_EQ(value, testCase.value) << testCase.text;
    }
}
}  // namespace

TEST(NumberConversionTest, ReadsSignedNumbersLikeStrtoll)
{
    // Trailing text such as "s" or "abc" is ignored. Base 10 only, so "0x1F" yields 0 and stops at
    // "x". The exact int64 limits convert, one past them is OutOfRange, and blank, sign-only or
    // letter input is NoNumber.
    ExpectConversions<int64_t>(ConvertToSigned64,
                               {
                                   {"30", kOk, 30},
                                   {"  \t-17", kOk, -17},
                                   {"+8", kOk, 8},
                                   {"30s", kOk, 30},
                                   {"12abc", kOk, 12},
                                   {"0x1F", kOk, 0},
                                   {"9223372036854775807", kOk, std::numeric_limits<int64_t>::max()},
                                   {"-9223372036854775808", kOk, std::numeric_limits<int64_t>::min()},
                                   {"9223372036854775808", kRange, kUntouched},
                                   {"-99999999999999999999", kRange, kUntouched},
                                   {"abc", kNoNumber, kUntouched},
                                   {"", kNoNumber, kUntouched},
                                   {"-", kNoNumber, kUntouched},
                                   {" ", kNoNumber, kUntouched},
                               });
}

TEST(NumberConversionTest, ReadsUnsignedNumbersLikeStrtoullIncludingWrapAround)
{
    // As with strtoull, "-1" wraps around to the largest uint64, while 2^64 is out of range.
    ExpectConversions<uint64_t>(ConvertToUnsigned64,
                                {
                                    {"10", kOk, 10},
                                    {" 7x", kOk, 7},
                                    {"-1", kOk, std::numeric_limits<uint64_t>::max()},
                                    {"18446744073709551615", kOk, std::numeric_limits<uint64_t>::max()},
                                    {"18446744073709551616", kRange, kUntouched},
                                    {"x", kNoNumber, kUntouched},
                                    {"+", kNoNumber, kUntouched},
                                });
}

TEST(NumberConversionTest, ReadsDoublesLikeStrtodAndLeavesErrnoAlone)
{
    double value = 0;
    // errno is set before and checked after, showing that the conversions leave the caller's errno
    // as it was.
    errno = EINTR;
    // " 2.5e1kg" reads as 25 with the unit ignored; "1e999" overflows a double.
    EXPECT_EQ(ConvertToDouble(" 2.5e1kg", value), kOk);
    EXPECT_DOUBLE_EQ(value, 25.0);
    EXPECT_EQ(ConvertToDouble("1e999", value), kRange);
    EXPECT_EQ(ConvertToDouble("e5", value), kNoNumber);
    EXPECT_EQ(errno, EINTR);
}
