/*
 * Checks and converts millisecond durations. Every constructor throws XBrokenInvariantsError for a
 * value outside [0, kMaxValue]. A default-made object keeps -1, so GetValue and both casts throw
 * XInvalidOperationError on it. Equality calls any invalid value unequal to everything, itself
 * included. Streaming prints a marker instead of throwing.
 */
#include "QelLibrary/QelDomain/Milliseconds.h"

#include <string>

#include "QelLibrary/QelDomain/Seconds.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace QelLibrary::QelDomain
{
namespace
{
const Milliseconds MaxDuration{Milliseconds::kMaxValue};
}

Milliseconds::Milliseconds(int64_t value) : m_value(value)
{
    // IsDomainValid casts to unsigned, so -1 becomes 2^64 - 1 and fails the same single comparison
    // as any value above kMaxValue.
    if (!IsDomainValid(value))
    {
        throw XBrokenInvariantsError("Expected durationMilliseconds value is between [0," +
                                     std::to_string(kMaxValue) + "]. Provided: " + std::to_string(value));
    }
}

Milliseconds::Milliseconds(const Seconds& seconds)
{
    if (!seconds)
    {
        throw XBrokenInvariantsError("Cannot convert invalid Seconds to Milliseconds.");
    }
    // Valid Seconds are at most 2147483, so the product is at most 2147483000 and stays inside
    // int64_t.
    m_value = seconds.GetValue() * 1000;
    if (!IsDomainValid(m_value))
    {
        throw XBrokenInvariantsError("Converted Milliseconds duration is not domain-valid.");
    }
}

const Milliseconds& Milliseconds::Max()
{
    return MaxDuration;
}

int64_t Milliseconds::GetValue() const
{
    if (!IsDomainValid(m_value))
    {
        throw XInvalidOperationError(
            "Cannot retrieve value, the Milliseconds' duration is not domain-valid.");
    }
    return m_value;
}

Milliseconds::operator std::chrono::milliseconds() const
{
    return std::chrono::milliseconds(GetValue());
}

Milliseconds::operator long() const
{
    return static_cast<long>(GetValue());
}

bool Milliseconds::operator==(const Milliseconds& other) const
{
    return IsDomainValid(m_value) && IsDomainValid(other.m_value) && m_value == other.m_value;
}

std::ostream& operator<<(std::ostream& stream, const Milliseconds& value)
{
    if (!value)
    {
        return stream << "<Invalid Milliseconds>";
    }
    return stream << value.GetValue() << "ms";
}
}  // namespace QelLibrary::QelDomain
