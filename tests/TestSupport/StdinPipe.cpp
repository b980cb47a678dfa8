/*
 * Swaps descriptor 0 for the read end of a new pipe. The constructor first saves a duplicate of
 * the current input, and the destructor closes the writer and puts the saved descriptor back on 0.
 */
#include "TestSupport/StdinPipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "TestSupport/Pipe.h"

namespace TestSupport
{
namespace
{
void Check(bool succeeded, const char* what)
{
    if (!succeeded)
    {
        throw std::runtime_error(std::string("StdinPipe: ") + what + " failed: " + std::strerror(errno));
    }
}
}  // namespace

// F_DUPFD_CLOEXEC takes the lowest free descriptor and marks it close-on-exec, so child processes
// do not inherit the saved copy.
StdinPipe::StdinPipe() : m_savedStdin(fcntl(0, F_DUPFD_CLOEXEC, 0))
{
    Check(m_savedStdin.IsOpen(), "dup");
    Pipe pipe;
    Check(dup2(pipe.Read(), 0) == 0, "dup2");
    // Only the write end is kept; dup2 has already placed the read end on 0.
    m_writer = pipe.TakeWrite();
}

StdinPipe::~StdinPipe()
{
    CloseWriter();
    // dup2 closes the pipe's read end on descriptor 0 as it restores the saved input.
    dup2(m_savedStdin.Get(), 0);
}

void StdinPipe::Write(const std::string& text) const
{
    // The whole text must go out in one write; with no reader, text larger than the pipe's buffer
    // blocks here.
    Check(write(m_writer.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()), "write");
}

void StdinPipe::CloseWriter()
{
    m_writer.Close();
}
}  // namespace TestSupport
