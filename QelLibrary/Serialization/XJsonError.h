#pragma once

#include <stdexcept>
#include <string>

namespace QelLibrary::Serialization
{
// Any failure of reading, building or writing a JSON document.
class XJsonError : public std::runtime_error
{
public:
    explicit XJsonError(const std::string& message) : std::runtime_error(message) {}
    // `extra` is the JSON library's own description of what went wrong.
    XJsonError(const std::string& message, const std::string& extra)
        : std::runtime_error(message + ". [Extra] " + extra)
    {
    }
};
}  // namespace QelLibrary::Serialization
