/*
 * Creates the close-on-exec pipe and can fill its write end to capacity for tests of a writer that
 * blocks.
 */
#include "TestSupport/Pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace TestSupport
{
Pipe::Pipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
    {
        throw std::runtime_error(std::string("pipe2 failed: ") + std::strerror(errno));
    }
    m_read = FileDescriptor(ends[0]);
    m_write = FileDescriptor(ends[1]);
}

void Pipe::Fill() const
{
    const int flags = fcntl(Write(), F_GETFL);
    fcntl(Write(), F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, '#');
    // Ends when a write fails, which for the non-blocking end means the pipe is full.
    while (write(Write(), block.data(), block.size()) > 0)
    {
    }
    fcntl(Write(), F_SETFL, flags);
}
}  // namespace TestSupport
