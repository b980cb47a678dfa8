#pragma once

#include <stdexcept>
#include <string>

namespace QelLibrary::IoHandler
{
// A failure while reading from or writing to one of the process's standard streams.
class XInputOutputError : public std::runtime_error
{
public:
    explicit XInputOutputError(const std::string& message) : std::runtime_error(message) {}
};
}  // namespace QelLibrary::IoHandler
