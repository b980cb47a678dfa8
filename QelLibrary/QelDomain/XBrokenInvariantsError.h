#pragma once

#include <stdexcept>
#include <string>

namespace QelLibrary
{
// A violated precondition or invariant, above all a missing collaborator or a value out of its domain.
class XBrokenInvariantsError : public std::runtime_error
{
public:
    explicit XBrokenInvariantsError(const std::string& message) : std::runtime_error(message) {}
    explicit XBrokenInvariantsError(const char* message) : std::runtime_error(message) {}
};
}  // namespace QelLibrary
