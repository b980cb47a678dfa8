#include "QelLibrary/Process/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace QelLibrary::Process
{
namespace
{
// open gives the lowest free number: with the lower ones already open, it is `descriptor` itself.
bool ReserveIfClosed(int descriptor)
{
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF)
    {
        return false;
    }
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != descriptor)
    {
        ::dup2(opened, descriptor);
        ::close(opened);
    }
    return true;
}
}  // namespace

ClosedStandardDescriptors ReserveStandardDescriptors()
{
    ClosedStandardDescriptors closed;
    closed.input = ReserveIfClosed(STDIN_FILENO);
    closed.output = ReserveIfClosed(STDOUT_FILENO);
    closed.error = ReserveIfClosed(STDERR_FILENO);
    return closed;
}
}  // namespace QelLibrary::Process
