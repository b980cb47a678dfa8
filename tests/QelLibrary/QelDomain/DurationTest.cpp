#include <gtest/gtest.h>

#include <sstream>

#include "QelLibrary/QelDomain/Milliseconds.h"
#include "QelLibrary/QelDomain/Seconds.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::XInvalidOperationError;
using QelLibrary::QelDomain::Milliseconds;
using QelLibrary::QelDomain::Seconds;

namespace
{
template <typename T>
std::string Print(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

template <typename Callable>
std::string MessageOf(Callable call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "<no exception>";
}
}  // namespace

TEST(MillisecondsTest, AcceptsTheWholeRangeAndRejectsOutsideWithTheExactMessage)
{
    EXPECT_EQ(Milliseconds(0).GetValue(), 0);
    EXPECT_EQ(Milliseconds(2147483647).GetValue(), 2147483647);
    EXPECT_EQ(MessageOf([] { Milliseconds(2147483648LL); }),
              "Expected durationMilliseconds value is between [0,2147483647]. Provided: 2147483648");
    EXPECT_EQ(MessageOf([] { Milliseconds(-1); }),
              "Expected durationMilliseconds value is between [0,2147483647]. Provided: -1");
    EXPECT_THROW(Milliseconds(INT64_MIN), XBrokenInvariantsError);
    EXPECT_EQ(Milliseconds::Max().GetValue(), 2147483647);
}

TEST(SecondsTest, AcceptsTheWholeRangeAndRejectsOutsideWithTheExactMessage)
{
    EXPECT_EQ(Seconds(2147483).GetValue(), 2147483);
    EXPECT_EQ(MessageOf([] { Seconds(2147484); }),
              "Expected durationSeconds value is between [0,2147483]. Provided: 2147484");
    EXPECT_EQ(Seconds::Max().GetValue(), 2147483);
}

TEST(DurationConversionTest, ConvertsBetweenUnitsAndRefusesUnsetSources)
{
    EXPECT_EQ(Milliseconds(Seconds(2147483)).GetValue(), 2147483000);
    EXPECT_EQ(Seconds(Milliseconds(999)).GetValue(), 0);
    EXPECT_EQ(Seconds(Milliseconds(1000)).GetValue(), 1);
    EXPECT_EQ(Seconds(Milliseconds(1999)).GetValue(), 1);
    EXPECT_EQ(MessageOf([] { Milliseconds{Seconds{}}; }), "Cannot convert invalid Seconds to Milliseconds.");
    EXPECT_EQ(MessageOf([] { Seconds{Milliseconds{}}; }), "Cannot convert invalid Milliseconds to Seconds.");
}

TEST(DurationUnsetTest, UnsetValueIsFalseUnequalToItselfAndUnreadable)
{
    const Milliseconds unset;
    EXPECT_FALSE(static_cast<bool>(unset));
    EXPECT_FALSE(unset == unset);
    EXPECT_TRUE(unset != Milliseconds{});
    EXPECT_EQ(Print(unset), "<Invalid Milliseconds>");
    EXPECT_EQ(Print(Seconds{}), "<Invalid Seconds>");
    EXPECT_THROW(unset.GetValue(), XInvalidOperationError);
    EXPECT_EQ(MessageOf([&] { (void)static_cast<long>(unset); }),
              "Invalid operation: Cannot retrieve value, the Milliseconds' duration is not domain-valid.");
    EXPECT_EQ(MessageOf([] { (void)static_cast<std::chrono::seconds>(Seconds{}); }),
              "Invalid operation: Cannot retrieve value, the Seconds' duration is not domain-valid.");
}

TEST(DurationValueTest, ComparesAndPrintsValidValues)
{
    EXPECT_TRUE(Milliseconds(250) == Milliseconds(250));
    EXPECT_TRUE(Milliseconds(250) != Milliseconds(251));
    EXPECT_EQ(Print(Milliseconds(250)), "250ms");
    EXPECT_EQ(Print(Seconds(30)), "30s");
    EXPECT_EQ(static_cast<std::chrono::milliseconds>(Milliseconds(7)).count(), 7);
    EXPECT_EQ(static_cast<long>(Seconds(3)), 3);
}
