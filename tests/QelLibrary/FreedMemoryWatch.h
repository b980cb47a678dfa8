#pragma once

#include <cstddef>
#include <string>

namespace TestSupport
{
// Counts the heap blocks released through operator delete, while it lives, that still hold `secret`: a secret
// left in freed memory turns up in a later allocation, a core file or a memory dump. A program that uses it
// gets this unit's replacement of the global operator new and delete (plain, array and nothrow forms).
// One watch at a time, on one thread. Only the library's test program holds it.
class FreedMemoryWatch
{
public:
    explicit FreedMemoryWatch(std::string secret);
    FreedMemoryWatch(const FreedMemoryWatch&) = delete;
    FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;
    ~FreedMemoryWatch();

    std::size_t BlocksHoldingSecret() const { return m_blocksHoldingSecret; }

    // Called by the replaced operator delete.
    void Inspect(const void* block);

private:
    std::string m_secret;
    std::size_t m_blocksHoldingSecret = 0;
};
}  // namespace TestSupport
