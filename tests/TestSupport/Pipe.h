#pragma once

#include <utility>

#include "TestSupport/FileDescriptor.h"

namespace TestSupport
{
// Both ends of a new pipe, closed on exec: a child started meanwhile by another helper inherits neither end
// (an inherited write end would keep the reader from ever seeing the end of the data).
class Pipe
{
public:
    // Throws std::runtime_error when the system has no descriptors left.
    Pipe();

    int Read() const { return m_read.Get(); }
    int Write() const { return m_write.Get(); }
    void CloseRead() { m_read.Close(); }
    void CloseWrite() { m_write.Close(); }
    // Writes '#' until the pipe holds all it can, through a non-blocking write of the write end, whose mode
    // is then given back: a writer that inherits it finds a full pipe in blocking mode, as an agent that does
    // not read leaves it.
    void Fill() const;
    // Hands the write end over to an owner that outlives the pipe object.
    FileDescriptor TakeWrite() { return std::move(m_write); }

private:
    FileDescriptor m_read;
    FileDescriptor m_write;
};
}  // namespace TestSupport
