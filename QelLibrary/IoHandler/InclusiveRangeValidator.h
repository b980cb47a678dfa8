#pragma once

#include <cstdint>
#include <string>

namespace QelLibrary::IoHandler
{
// Accepts an unsigned decimal number within [minimum, maximum]. A leading minus sign wraps the number around
// (as the C library's unsigned reading does), so negative inputs fall outside any range that excludes huge
// values.
class InclusiveRangeValidator
{
public:
    // A minimum above the maximum is a declaration error (XBrokenInvariantsError): no value could ever pass.
    InclusiveRangeValidator(uint64_t minimum, uint64_t maximum);

    bool operator()(const std::string& value) const;

private:
    std::string DescribeRange() const;

    uint64_t m_minimum;
    uint64_t m_maximum;
};
}  // namespace QelLibrary::IoHandler
