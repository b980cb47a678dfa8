#include "TestSupport/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace TestSupport
{
FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void FileDescriptor::Close()
{
    if (m_fd >= 0)
    {
        close(m_fd);
        m_fd = -1;
    }
}

FileDescriptor OpenFile(const std::string& path, int flags, const std::string& who)
{
    FileDescriptor file(open(path.c_str(), flags | O_CLOEXEC));
    if (!file.IsOpen())
    {
        throw std::runtime_error(who + ": cannot open " + path + ": " + std::strerror(errno));
    }
    return file;
}
}  // namespace TestSupport
