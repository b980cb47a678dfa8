/*
 * Serves upload bytes by copying from one seed buffer obtained from an IRandomBufferGenerator,
 * wrapping to its start whenever the end is reached. Both constructors fill m_seed and then call
 * InitialiseOffset, which rejects an empty seed and picks a start offset with std::rand.
 * FillBuffer advances m_offset across calls, so consecutive fills continue where the last one
 * stopped.
 */
#include "Ftp/RandomBinaryUploadDataGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace Ftp
{
namespace
{
const char* const kEmptySeedMessage =
    "RandomBinaryUploadDataGenerator: failed to initialize the random seed buffer.";
}

RandomBinaryUploadDataGenerator::RandomBinaryUploadDataGenerator(
    const IRandomBufferGenerator& bufferGenerator)
    : m_seed(bufferGenerator.GenerateBuffer(kDefaultSeedSize))
{
    InitialiseOffset();
}

RandomBinaryUploadDataGenerator::RandomBinaryUploadDataGenerator(
    size_t seedSize, const IRandomBufferGenerator& bufferGenerator)
{
    if (seedSize == 0)
    {
        throw QelLibrary::XBrokenInvariantsError(
            "RandomBinaryUploadDataGenerator: seed buffer size must be greater than zero.");
    }
    m_seed = bufferGenerator.GenerateBuffer(seedSize);
    InitialiseOffset();
}

void RandomBinaryUploadDataGenerator::InitialiseOffset()
{
    if (m_seed.empty())
    {
        throw QelLibrary::XBrokenInvariantsError(kEmptySeedMessage);
    }
    m_offset = static_cast<uint64_t>(std::rand()) % m_seed.size();
}

void RandomBinaryUploadDataGenerator::FillBuffer(uint8_t* destination, size_t length)
{
    if (length == 0)
    {
        return;
    }
    if (destination == nullptr)
    {
        throw QelLibrary::XInvalidOperationError(
            "FillBuffer cannot be called with a null destination pointer.");
    }
    while (length > 0)
    {
        // Example: seed size 65536, offset 65000, length 1000. The first chunk copies 536 bytes
        // and wraps the offset to 0; the second copies 464 bytes and leaves the offset at 464.
        const size_t chunk = std::min<size_t>(length, m_seed.size() - m_offset);
        std::memcpy(destination, m_seed.data() + m_offset, chunk);
        destination += chunk;
        length -= chunk;
        m_offset = (m_offset + chunk) % m_seed.size();
    }
}
}  // namespace Ftp
