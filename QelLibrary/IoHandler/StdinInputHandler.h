#pragma once

#include "QelLibrary/IoHandler/IStreamInputHandler.h"

namespace QelLibrary::IoHandler
{
// Reads the test input from file descriptor 0.
class StdinInputHandler : public IStreamInputHandler
{
public:
    std::string ReadInput(int64_t timeoutMs) override;
};
}  // namespace QelLibrary::IoHandler
