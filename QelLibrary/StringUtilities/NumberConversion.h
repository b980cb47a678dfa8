#pragma once

#include <cstdint>
#include <string>

// Base-10 readings with the semantics of the C library's strtoll / strtoull / strtod in the "C" locale:
// leading white space and a sign are accepted and reading stops at the first character that does not fit.
namespace QelLibrary::StringUtilities
{
enum class NumberConversionStatus
{
    Converted,
    NoNumber,
    OutOfRange
};

NumberConversionStatus ConvertToSigned64(const std::string& text, int64_t& value);
// A leading minus sign wraps the value around, as strtoull does ("-1" gives the largest value).
NumberConversionStatus ConvertToUnsigned64(const std::string& text, uint64_t& value);
NumberConversionStatus ConvertToDouble(const std::string& text, double& value);
}  // namespace QelLibrary::StringUtilities
