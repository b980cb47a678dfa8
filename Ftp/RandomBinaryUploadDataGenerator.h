#pragma once

#include <cstdint>
#include <vector>

#include "Ftp/IRandomBufferGenerator.h"
#include "Ftp/IUploadDataGenerator.h"

namespace Ftp
{
// Upload data as an endless ring over one random seed buffer, entered at a random offset. Producing the bytes
// costs a copy only, so large uploads measure the network and the server, not the data generation.
class RandomBinaryUploadDataGenerator : public IUploadDataGenerator
{
public:
    static constexpr size_t kDefaultSeedSize = 65536;

    explicit RandomBinaryUploadDataGenerator(const IRandomBufferGenerator& bufferGenerator);
    RandomBinaryUploadDataGenerator(size_t seedSize, const IRandomBufferGenerator& bufferGenerator);

    void FillBuffer(uint8_t* destination, size_t length) override;

private:
    void InitialiseOffset();

    std::vector<uint8_t> m_seed;
    uint64_t m_offset = 0;
};
}  // namespace Ftp
