#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::QelDomain
{
class Milliseconds;

// A duration in whole seconds. Its range is chosen so that every valid value converts to valid Milliseconds.
class Seconds
{
public:
    Seconds() = default;
    explicit Seconds(int64_t value);
    explicit Seconds(const Milliseconds& milliseconds);

    static const Seconds& Max();

    explicit operator bool() const { return IsDomainValid(m_value); }
    int64_t GetValue() const;
    explicit operator std::chrono::seconds() const;
    explicit operator long() const;

    bool operator==(const Seconds& other) const;
    bool operator!=(const Seconds& other) const { return !(*this == other); }

    static bool IsDomainValid(int64_t value) { return static_cast<uint64_t>(value) <= kMaxValue; }

    static constexpr int64_t kMaxValue = Deadline::kLongestBudgetMs / 1000;

private:
    int64_t m_value = -1;
};

std::ostream& operator<<(std::ostream& stream, const Seconds& value);
}  // namespace QelLibrary::QelDomain
