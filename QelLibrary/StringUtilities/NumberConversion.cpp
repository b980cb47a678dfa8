/*
 * Wraps strtoll, strtoull and strtod behind one template that maps each call's outcome to a
 * NumberConversionStatus. Each public function supplies its converter as a lambda. errno is
 * cleared before the call so that only this call's range error is seen, then put back.
 */
#include "QelLibrary/StringUtilities/NumberConversion.h"

#include <cerrno>
#include <cstdlib>

namespace QelLibrary::StringUtilities
{
namespace
{
// Runs one C conversion and classifies its outcome; errno is restored so that callers never see our use of
// it.
template <typename Result, typename Converter>
NumberConversionStatus Convert(const std::string& text, Result& value, Converter convert)
{
    const int savedErrno = errno;
    errno = 0;
    char* end = nullptr;
    const auto converted = convert(text.c_str(), &end);
    const bool outOfRange = errno == ERANGE;
    errno = savedErrno;
    // The end pointer still at the start means no digits were read, e.g. "abc" or "". This is
    // checked before the range flag, so NoNumber wins over any errno.
    if (end == text.c_str())
    {
        return NumberConversionStatus::NoNumber;
    }
    if (outOfRange)
    {
        return NumberConversionStatus::OutOfRange;
    }
    // Reached only on success, so the caller's value is left untouched for NoNumber and
    // OutOfRange.
    value = static_cast<Result>(converted);
    return NumberConversionStatus::Converted;
}
}  // namespace

NumberConversionStatus ConvertToSigned64(const std::string& text, int64_t& value)
{
    // Guarantees that the long long returned by strtoll converts to int64_t without narrowing.
    static_assert(sizeof(long long) == sizeof(int64_t));
    return Convert(text, value, [](const char* begin, char** end) { return std::strtoll(begin, end, 10); });
}

NumberConversionStatus ConvertToUnsigned64(const std::string& text, uint64_t& value)
{
    static_assert(sizeof(unsigned long long) == sizeof(uint64_t));
    return Convert(text, value, [](const char* begin, char** end) { return std::strtoull(begin, end, 10); });
}

NumberConversionStatus ConvertToDouble(const std::string& text, double& value)
{
    return Convert(text, value, [](const char* begin, char** end) { return std::strtod(begin, end); });
}
}  // namespace QelLibrary::StringUtilities
