#pragma once

#include "Ftp/IRandomBufferGenerator.h"

namespace Ftp
{
// Pseudo-random bytes from the C library generator, reseeded from the wall clock on every call.
class RandomBufferGenerator : public IRandomBufferGenerator
{
public:
    std::vector<uint8_t> GenerateBuffer(size_t size) const override;
};
}  // namespace Ftp
