#pragma once

#include <stdexcept>
#include <string>

namespace Ssh
{
// A phase of the SSH test failed; the failure is already recorded in the client's result.
class XSshClientError : public std::runtime_error
{
public:
    explicit XSshClientError(const std::string& message) : std::runtime_error(message) {}
};
}  // namespace Ssh
