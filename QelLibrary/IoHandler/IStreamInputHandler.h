#pragma once

#include <cstdint>
#include <string>

namespace QelLibrary::IoHandler
{
class IStreamInputHandler
{
public:
    virtual ~IStreamInputHandler() = default;

    // Waits at most `timeoutMs` milliseconds for the first data, then returns one line without its line feed.
    virtual std::string ReadInput(int64_t timeoutMs) = 0;
};
}  // namespace QelLibrary::IoHandler
