#pragma once

#include <stdexcept>
#include <string>

namespace QelLibrary::IoHandler
{
// An error in the test input given by the user (command line or JSON on standard input).
class XInvalidTestInputError : public std::runtime_error
{
public:
    explicit XInvalidTestInputError(const std::string& message) : std::runtime_error(message) {}
    explicit XInvalidTestInputError(const char* message) : std::runtime_error(message) {}
};
}  // namespace QelLibrary::IoHandler
