/*
 * Mirrors the millisecond type for whole seconds. Constructors throw XBrokenInvariantsError
 * outside [0, kMaxValue], and reading an unset -1 throws XInvalidOperationError. Invalid values
 * compare unequal to everything. The kMaxValue of 2147483 keeps every valid value convertible to
 * Milliseconds.
 */
#include "QelLibrary/QelDomain/Seconds.h"

#include <string>

#include "QelLibrary/QelDomain/Milliseconds.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace QelLibrary::QelDomain
{
namespace
{
const Seconds MaxDuration{Seconds::kMaxValue};
}

Seconds::Seconds(int64_t value) : m_value(value)
{
    if (!IsDomainValid(value))
    {
        throw XBrokenInvariantsError("Expected durationSeconds value is between [0," +
                                     std::to_string(kMaxValue) + "]. Provided: " + std::to_string(value));
    }
}

Seconds::Seconds(const Milliseconds& milliseconds)
{
    if (!milliseconds)
    {
        throw XBrokenInvariantsError("Cannot convert invalid Milliseconds to Seconds.");
    }
    // Integer division drops the remainder: 1999 ms becomes 1 s, and anything under 1000 ms
    // becomes 0 s.
    m_value = milliseconds.GetValue() / 1000;
    if (!IsDomainValid(m_value))
    {
        throw XBrokenInvariantsError("Converted Seconds duration is not domain-valid.");
    }
}

const Seconds& Seconds::Max()
{
    return MaxDuration;
}

int64_t Seconds::GetValue() const
{
    if (!IsDomainValid(m_value))
    {
        throw XInvalidOperationError("Cannot retrieve value, the Seconds' duration is not domain-valid.");
    }
    return m_value;
}

Seconds::operator std::chrono::seconds() const
{
    return std::chrono::seconds(GetValue());
}

Seconds::operator long() const
{
    return static_cast<long>(GetValue());
}

bool Seconds::operator==(const Seconds& other) const
{
    // Two unset values are unequal here, so operator!= is true between them.
    return IsDomainValid(m_value) && IsDomainValid(other.m_value) && m_value == other.m_value;
}

std::ostream& operator<<(std::ostream& stream, const Seconds& value)
{
    if (!value)
    {
        return stream << "<Invalid Seconds>";
    }
    return stream << value.GetValue() << "s";
}
}  // namespace QelLibrary::QelDomain
