#pragma once

#include <string>

namespace QelLibrary::IoHandler
{
// Accepts a non-negative decimal number of seconds; throws XInvalidTestInputError for a text without a
// number.
class TimeoutValidator
{
public:
    bool operator()(const std::string& value) const;
};
}  // namespace QelLibrary::IoHandler
