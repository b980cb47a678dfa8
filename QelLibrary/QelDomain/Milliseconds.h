#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::QelDomain
{
class Seconds;

// A duration in milliseconds. -1 (the default) is the unset state: it exists, but its number cannot be read.
class Milliseconds
{
public:
    Milliseconds() = default;
    explicit Milliseconds(int64_t value);
    explicit Milliseconds(const Seconds& seconds);

    static const Milliseconds& Max();

    explicit operator bool() const { return IsDomainValid(m_value); }
    int64_t GetValue() const;
    explicit operator std::chrono::milliseconds() const;
    explicit operator long() const;

    bool operator==(const Milliseconds& other) const;
    bool operator!=(const Milliseconds& other) const { return !(*this == other); }

    static bool IsDomainValid(int64_t value) { return static_cast<uint64_t>(value) <= kMaxValue; }

    static constexpr int64_t kMaxValue = Deadline::kLongestBudgetMs;

private:
    int64_t m_value = -1;
};

std::ostream& operator<<(std::ostream& stream, const Milliseconds& value);
}  // namespace QelLibrary::QelDomain
