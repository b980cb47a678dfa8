#pragma once

#include <cstddef>
#include <cstdint>

namespace Ftp
{
// Source of the bytes an upload sends.
class IUploadDataGenerator
{
public:
    virtual ~IUploadDataGenerator() = default;

    virtual void FillBuffer(uint8_t* destination, size_t length) = 0;
};
}  // namespace Ftp
