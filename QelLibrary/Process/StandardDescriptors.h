#pragma once

namespace QelLibrary::Process
{
// Which of descriptors 0, 1 and 2 were closed when the process started.
struct ClosedStandardDescriptors
{
    bool input = false;
    bool output = false;
    bool error = false;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the process opens later
// (a socket, the socket cutter's /dev/null) takes its number and receives what is meant for the agent: the
// result document on a server's connection, for one. Must run before anything else opens a file.
ClosedStandardDescriptors ReserveStandardDescriptors();
}  // namespace QelLibrary::Process
