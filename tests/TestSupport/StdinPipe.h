#pragma once

#include <string>

namespace TestSupport
{
// Places the read end of a fresh pipe on descriptor 0 for its lifetime and restores the previous standard
// input afterwards. While the write end is open, a reader of standard input waits; closing it signals end of
// input.
class StdinPipe
{
public:
    StdinPipe();
    ~StdinPipe();
    StdinPipe(const StdinPipe&) = delete;
    StdinPipe& operator=(const StdinPipe&) = delete;

    void Write(const std::string& text) const;
    void CloseWriter();

private:
    int m_savedStdin = -1;
    int m_writer = -1;
};
}  // namespace TestSupport
