#include "TestSupport/StdinPipe.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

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

StdinPipe::StdinPipe()
{
    m_savedStdin = dup(0);
    Check(m_savedStdin >= 0, "dup");
    int ends[2];
    Check(pipe(ends) == 0, "pipe");
    Check(dup2(ends[0], 0) == 0, "dup2");
    close(ends[0]);
    m_writer = ends[1];
}

StdinPipe::~StdinPipe()
{
    CloseWriter();
    dup2(m_savedStdin, 0);
    close(m_savedStdin);
}

void StdinPipe::Write(const std::string& text) const
{
    Check(write(m_writer, text.data(), text.size()) == static_cast<ssize_t>(text.size()), "write");
}

void StdinPipe::CloseWriter()
{
    if (m_writer >= 0)
    {
        close(m_writer);
        m_writer = -1;
    }
}
}  // namespace TestSupport
