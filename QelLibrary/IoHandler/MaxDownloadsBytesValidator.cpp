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
    return bytes >= 0;
}
}  // namespace QelLibrary::IoHandler
