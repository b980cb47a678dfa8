#pragma once

#include <stdexcept>
#include <string>

namespace QelLibrary
{
// A test phase ran out of its time limit.
class XTestTimeout : public std::runtime_error
{
public:
    explicit XTestTimeout(const std::string& message)
        : std::runtime_error("A timeout occurred. Reason: " + message)
    {
    }
};
}  // namespace QelLibrary
