#pragma once

#include <stdexcept>
#include <string>

namespace QelLibrary::Networking
{
// The target's name could not be turned into an address; reported as a DNS resolution failure.
class XNameResolutionError : public std::runtime_error
{
public:
    explicit XNameResolutionError(const std::string& message) : std::runtime_error(message) {}
};
}  // namespace QelLibrary::Networking
