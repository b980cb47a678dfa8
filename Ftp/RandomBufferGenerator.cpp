/*
 * Returns size bytes, each the low eight bits of a successive std::rand value after reseeding from
 * the current second; size zero returns an empty buffer without reseeding.
 */
#include "Ftp/RandomBufferGenerator.h"

#include <cstdlib>
#include <ctime>

namespace Ftp
{
std::vector<uint8_t> RandomBufferGenerator::GenerateBuffer(size_t size) const
{
    std::vector<uint8_t> buffer;
    if (size == 0)
    {
        return buffer;
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    buffer.resize(size);
    for (auto& byte : buffer)
    {
        byte = static_cast<uint8_t>(std::rand() & 0xFF);
    }
    return buffer;
}
}  // namespace Ftp
