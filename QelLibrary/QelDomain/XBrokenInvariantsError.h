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

// Every component checks the collaborators it is given; a missing one is a broken invariant with its own
// message.
template <typename Pointer>
void EnsureNotNull(const Pointer& pointer, const char* message)
{
    if (!pointer)
    {
        throw XBrokenInvariantsError(message);
    }
}
}  // namespace QelLibrary
