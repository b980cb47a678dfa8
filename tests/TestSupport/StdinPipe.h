#pragma once

#include <string>

#include "TestSupport/FileDescriptor.h"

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
    FileDescriptor m_savedStdin;
    FileDescriptor m_writer;
};
}  // namespace TestSupport
