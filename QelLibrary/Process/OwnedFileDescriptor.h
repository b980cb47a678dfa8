/*
 * Ties a file descriptor's lifetime to one object: moving hands the number over and leaves the
 * source at -1, and Close, the move assignment and the destructor close it at most once.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace QelLibrary::Process
{
// Owns one file descriptor and closes it when destroyed; -1 owns nothing.
class OwnedFileDescriptor
{
public:
    OwnedFileDescriptor() = default;
    explicit OwnedFileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    OwnedFileDescriptor(OwnedFileDescriptor&& other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    OwnedFileDescriptor& operator=(OwnedFileDescriptor&& other) noexcept
    {
        // Without this check, a self-move would close the very descriptor it then keeps.
        if (this != &other)
        {
            Close();
            m_descriptor = std::exchange(other.m_descriptor, -1);
        }
        return *this;
    }
    OwnedFileDescriptor(const OwnedFileDescriptor&) = delete;
    OwnedFileDescriptor& operator=(const OwnedFileDescriptor&) = delete;
    ~OwnedFileDescriptor() { Close(); }

    int Get() const { return m_descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }
    void Close()
    {
        if (m_descriptor >= 0)
        {
            ::close(m_descriptor);
            // Reset to -1 so a later Close or the destructor does not close a number the process
            // may have reused.
            m_descriptor = -1;
        }
    }

private:
    int m_descriptor = -1;
};
}  // namespace QelLibrary::Process
