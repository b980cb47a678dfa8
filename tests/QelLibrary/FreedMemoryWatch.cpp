#include "QelLibrary/FreedMemoryWatch.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace TestSupport
{
namespace
{
FreedMemoryWatch* g_activeWatch = nullptr;

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    return block;
}

void Release(void* block) noexcept
{
    if (block == nullptr)
    {
        return;
    }
    if (g_activeWatch != nullptr)
    {
        g_activeWatch->Inspect(block);
    }
    std::free(block);
}
}  // namespace

FreedMemoryWatch::FreedMemoryWatch(std::string secret) : m_secret(std::move(secret))
{
    if (g_activeWatch != nullptr || m_secret.empty())
    {
        throw std::logic_error("one watch at a time, for a non-empty secret");
    }
    g_activeWatch = this;
}

FreedMemoryWatch::~FreedMemoryWatch()
{
    g_activeWatch = nullptr;
}

void FreedMemoryWatch::Inspect(const void* block)
{
    const std::size_t size = malloc_usable_size(const_cast<void*>(block));
    if (memmem(block, size, m_secret.data(), m_secret.size()) != nullptr)
    {
        ++m_blocksHoldingSecret;
    }
}
}  // namespace TestSupport

// The replacements: every block goes through malloc and free, so that operator delete can look at it first.
void* operator new(std::size_t size)
{
    return TestSupport::Allocate(size);
}
void* operator new[](std::size_t size)
{
    return TestSupport::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept
{
    TestSupport::Release(block);
}
void operator delete[](void* block) noexcept
{
    TestSupport::Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    TestSupport::Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    TestSupport::Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    TestSupport::Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    TestSupport::Release(block);
}
