#pragma once

#include <cstddef>

#include "QelLibrary/IoHandler/IStreamInputHandler.h"

namespace QelLibrary::IoHandler
{
// Reads the test input line from file descriptor 0: the whole line must arrive within the time limit, and
// no further than its line feed is consumed.
class StdinInputHandler : public IStreamInputHandler
{
public:
    // Longer lines are refused: no test input comes near it, and reading on would only fill memory.
    static constexpr size_t kMaxLineBytes = 1024 * 1024;

    std::string ReadInput(int64_t timeoutMs) override;
};
}  // namespace QelLibrary::IoHandler
