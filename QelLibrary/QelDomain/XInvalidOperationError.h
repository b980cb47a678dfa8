#pragma once

#include <stdexcept>
#include <string>

namespace QelLibrary
{
// An operation that the object's current state does not allow.
class XInvalidOperationError : public std::runtime_error
{
public:
    explicit XInvalidOperationError(const std::string& message)
        : std::runtime_error("Invalid operation: " + message)
    {
    }
};
}  // namespace QelLibrary
