/*
 * Tests that RandomBufferGenerator returns buffers of the requested size and that
 * RandomBinaryUploadDataGenerator serves its seed, taken once from an IRandomBufferGenerator, as a
 * ring read on from one start position across successive FillBuffer calls. CountingBufferGenerator
 * stores in each seed byte a value derived from its position, so a test can recover where reading
 * started and check that every later byte follows on. EmptyBufferGenerator returns no bytes, which
 * drives the seed-initialisation failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Ftp/RandomBinaryUploadDataGenerator.h"
#include "Ftp/RandomBufferGenerator.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"
#include "TestSupport/ThrowsWithMessage.h"

using Ftp::IRandomBufferGenerator;
using Ftp::RandomBinaryUploadDataGenerator;
using Ftp::RandomBufferGenerator;

namespace
{
// A seed whose byte i holds i modulo 251, so every position of the ring can be recognised.
class CountingBufferGenerator : public IRandomBufferGenerator
{
public:
    std::vector<uint8_t> GenerateBuffer(size_t size) const override
    {
        std::vector<uint8_t> buffer(size);
        for (size_t i = 0; i < size; ++i)
        {
            // The modulus 251 keeps the value within a byte. Byte 300 holds 49.
            buffer[i] = static_cast<uint8_t>(i % 251);
        }
        return buffer;
    }
};

class EmptyBufferGenerator : public IRandomBufferGenerator
{
public:
    std::vector<uint8_t> GenerateBuffer(size_t) const override { return {}; }
};

void ExpectConsecutiveRing(const std::vector<uint8_t>& data, size_t seedSize, size_t start)
{
    for (size_t i = 0; i < data.size(); ++i)
    {
        // The ring position wraps at seedSize before the counting value is taken. With seedSize
        // 97, start 90 and i 10, the position is 3 and the byte is 3.
        ASSERT_EQ(data[i], static_cast<uint8_t>(((start + i) % seedSize) % 251)) << "at byte " << i;
    }
}

size_t FindStart(const std::vector<uint8_t>& first, size_t seedSize)
{
    // With a seed shorter than 251 bytes every value appears once, so the first byte names the offset.
    EXPECT_LT(seedSize, 251u);
    // at() throws on an empty buffer instead of reading past it. Below 251, the byte at position p
    // holds p itself, so it equals the offset.
    return first.at(0);
}
}  // namespace

TEST(RandomBufferGeneratorTest, GivesTheRequestedSizeAndNothingForZero)
{
    RandomBufferGenerator generator;
    EXPECT_TRUE(generator.GenerateBuffer(0).empty());
    EXPECT_EQ(generator.GenerateBuffer(65536).size(), 65536u);
}

TEST(RandomBinaryUploadDataGeneratorTest, SuccessiveFillsContinueOneRingThatWrapsManyTimes)
{
    const size_t seedSize = 97;
    RandomBinaryUploadDataGenerator generator(seedSize, CountingBufferGenerator{});

    std::vector<uint8_t> first(10);
    generator.FillBuffer(first.data(), first.size());
    const size_t start = FindStart(first, seedSize);
    ExpectConsecutiveRing(first, seedSize, start);

    std::vector<uint8_t> second(1000);  // wraps the 97-byte seed ten times
    generator.FillBuffer(second.data(), second.size());
    ExpectConsecutiveRing(second, seedSize, start + first.size());

    generator.FillBuffer(nullptr, 0);  // nothing asked, nothing consumed
    std::vector<uint8_t> third(3);
    generator.FillBuffer(third.data(), third.size());
    ExpectConsecutiveRing(third, seedSize, start + first.size() + second.size());
}

TEST(RandomBinaryUploadDataGeneratorTest, DefaultSeedIs64KibAndLargeUploadsRepeatItWithThatPeriod)
{
    RandomBinaryUploadDataGenerator generator(CountingBufferGenerator{});
    std::vector<uint8_t> data(100000);
    generator.FillBuffer(data.data(), data.size());
    // The bound keeps both indices in range, which gives 34464 comparisons of bytes one seed
    // apart.
    for (size_t i = 0; i + 65536 < data.size(); ++i)
    {
        ASSERT_EQ(data[i], data[i + 65536]) << "at byte " << i;
    }
    // 100000 bytes cross the end of the 65536-byte seed once or twice, depending on the random start
    size_t wraps = 0;
    for (size_t i = 1; i < data.size(); ++i)
    {
        // Counting from 250 to 0 still passes this check, so only the end of the seed breaks the
        // sequence. Position 65535 holds 24, and 0 follows it instead of 25.
        if (data[i] != static_cast<uint8_t>((data[i - 1] + 1) % 251))
        {
            ++wraps;
        }
    }
    EXPECT_GE(wraps, 1u);
    EXPECT_LE(wraps, 2u);
}

TEST(RandomBinaryUploadDataGeneratorTest, RefusesBadSeedsAndNullDestination)
{
    using QelLibrary::XBrokenInvariantsError;
    using TestSupport::ThrowsWithMessage;
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [] { RandomBinaryUploadDataGenerator(0, CountingBufferGenerator{}); },
        "RandomBinaryUploadDataGenerator: seed buffer size must be greater than zero."));
    // The one-argument constructor still asks the generator for its seed, so an empty seed is
    // refused there too.
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [] { RandomBinaryUploadDataGenerator(EmptyBufferGenerator{}); },
        "RandomBinaryUploadDataGenerator: failed to initialize the random seed buffer."));
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [] { RandomBinaryUploadDataGenerator(5, EmptyBufferGenerator{}); },
        "RandomBinaryUploadDataGenerator: failed to initialize the random seed buffer."));
    RandomBinaryUploadDataGenerator generator(5, CountingBufferGenerator{});
    // A null destination is refused only when bytes are asked for, since FillBuffer(nullptr, 0)
    // was accepted above.
    EXPECT_THROW(generator.FillBuffer(nullptr, 1), QelLibrary::XInvalidOperationError);
}
