#pragma once

#include <string>

namespace TestSupport
{
// Owns one descriptor and closes it when destroyed, so that no early return or exception of a test helper
// leaves one open in the test program (or inherited by the next child it starts).
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

private:
    int m_fd = -1;
};

// Opens `path` with `flags` (O_CLOEXEC added); throws std::runtime_error naming `who`, the path and the
// reason when it cannot.
FileDescriptor OpenFile(const std::string& path, int flags, const std::string& who);
}  // namespace TestSupport
