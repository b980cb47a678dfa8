#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ftp
{
// Produces buffers of pseudo-random bytes.
class IRandomBufferGenerator
{
public:
    virtual ~IRandomBufferGenerator() = default;

    virtual std::vector<uint8_t> GenerateBuffer(size_t size) const = 0;
};
}  // namespace Ftp
