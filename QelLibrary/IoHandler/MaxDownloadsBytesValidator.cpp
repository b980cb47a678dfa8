/*
 * Accepts the marker as is; any other text must convert to a signed 64-bit integer and be all
 * digits from its first digit on, and text without a number or too wide for 64 bits is thrown as
 * XInvalidTestInputError.
 */
#include "QelLibrary/IoHandler/MaxDownloadsBytesValidator.h"

#include <cstdint>

#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/StringUtilities/NumberConversion.h"

namespace QelLibrary::IoHandler
{
bool MaxDownloadsBytesValidator::operator()(const std::string& value) const
{
    if (value == kInvalidBytesMarker)
    {
        return true;
    }
    using StringUtilities::NumberConversionStatus;
    static constexpr const char* kDigits = "0123456789";
    static const std::string kPrefix = "stoll. Invalid maximum download bytes: ";
    int64_t bytes = 0;
    switch (StringUtilities::ConvertToSigned64(value, bytes))
    {
        case NumberConversionStatus::NoNumber:
            throw XInvalidTestInputError(kPrefix + value + ". Must be a valid integer.");
        case NumberConversionStatus::OutOfRange:
            throw XInvalidTestInputError(kPrefix + value + ". Must be within the range of a 64-bit integer.");
        case NumberConversionStatus::Converted:
            break;
    }
    // The conversion stops at the first character that is not a digit: "1e9" would silently become 1.
    const std::size_t firstDigit = value.find_first_of(kDigits);
    // Only characters from the first digit on are checked, so a leading sign passes here: "-5"
    // reaches the sign test below, while "12 " throws.
    if (value.find_first_not_of(kDigits, firstDigit) != std::string::npos)
    {
        throw XInvalidTestInputError(kPrefix + value + ". Must be a valid integer.");
    }
    // A negative number is refused by returning false, not by throwing.
    return bytes >= 0;
}
}  // namespace QelLibrary::IoHandler
