/*
 * Checks a timeout text by converting it to a signed 64-bit number and then testing its sign.
 */
#include "QelLibrary/IoHandler/TimeoutValidator.h"

#include <cstdint>

#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/StringUtilities/NumberConversion.h"

namespace QelLibrary::IoHandler
{
// Returns false for a number below zero (for example "-5"); throws, rather than returning false,
// when the conversion reports no number or an out-of-range value.
bool TimeoutValidator::operator()(const std::string& value) const
{
    using StringUtilities::NumberConversionStatus;
    static const std::string kRule = ". Timeout must be a non-negative number (>=0).";
    int64_t timeout = 0;
    // The switch lists all three statuses the conversion can report, so only Converted reaches the
    // sign test.
    switch (StringUtilities::ConvertToSigned64(value, timeout))
    {
        case NumberConversionStatus::NoNumber:
            throw XInvalidTestInputError("stoll. Invalid timeout: " + value + kRule);
        case NumberConversionStatus::OutOfRange:
            throw XInvalidTestInputError("stoll. Timeout out of integer range: " + value + kRule);
        case NumberConversionStatus::Converted:
            break;
    }
    return timeout >= 0;
}
}  // namespace QelLibrary::IoHandler
