/*
 * Opens a file with close-on-exec added and turns a failure into an exception naming the caller,
 * the path and the errno text.
 */
#include "TestSupport/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace TestSupport
{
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
