/*
 * Implements the range check for unsigned option values. The constructor rejects a range whose
 * minimum exceeds its maximum. Each call converts the text to 64 bits and throws when it holds no
 * number or does not fit; otherwise it compares the number against both bounds.
 */
#include "QelLibrary/IoHandler/InclusiveRangeValidator.h"

#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/StringUtilities/NumberConversion.h"

namespace QelLibrary::IoHandler
{
InclusiveRangeValidator::InclusiveRangeValidator(uint64_t minimum, uint64_t maximum)
    : m_minimum(minimum), m_maximum(maximum)
{
    // Equal bounds are allowed and give a range that accepts exactly one number; for example, 5 to
    // 5 accepts only 5.
    if (m_minimum > m_maximum)
    {
        throw XBrokenInvariantsError("Invalid range for validator. Minimum exceeds maximum. Range: " +
                                     DescribeRange());
    }
}

bool InclusiveRangeValidator::operator()(const std::string& value) const
{
    using StringUtilities::NumberConversionStatus;
    uint64_t number = 0;
    switch (StringUtilities::ConvertToUnsigned64(value, number))
    {
        case NumberConversionStatus::NoNumber:
            throw XInvalidTestInputError("stoull. Invalid input: " + value +
                                         ". Valid range: " + DescribeRange());
        case NumberConversionStatus::OutOfRange:
            throw XInvalidTestInputError("stoull. Input out of range: " + value +
                                         ". Valid range: " + DescribeRange());
        case NumberConversionStatus::Converted:
            break;
    }
    // Both bounds are inclusive: with the range 1 to 10, the text 10 passes, while 11 returns
    // false rather than throwing.
    return number >= m_minimum && number <= m_maximum;
}

std::string InclusiveRangeValidator::DescribeRange() const
{
    return std::to_string(m_minimum) + " to " + std::to_string(m_maximum);
}
}  // namespace QelLibrary::IoHandler
