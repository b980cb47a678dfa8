#include "QelLibrary/IoHandler/BoundedWrite.h"

#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace QelLibrary::IoHandler
{
namespace
{
bool WaitUntilWritable(int descriptor, const QelDomain::Deadline& deadline)
{
    for (;;)
    {
        pollfd watched{descriptor, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, deadline.PollTimeoutMs());
        if (ready < 0 && errno == EINTR)
        {
            continue;
        }
        // An error or hang-up on the descriptor is left to the write, which fails with its reason.
        return ready > 0;
    }
}

// -1 with errno EAGAIN when the descriptor does not take the piece at once.
ssize_t WritePiece(int descriptor, const char* data, std::size_t size)
{
    const ssize_t sent = ::send(descriptor, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0 || errno != ENOTSOCK)
    {
        return sent;
    }
    return ::write(descriptor, data, std::min<std::size_t>(size, PIPE_BUF));
}
}  // namespace

std::size_t WriteBefore(int descriptor, const char* data, std::size_t size,
                        const QelDomain::Deadline& deadline)
{
    std::size_t written = 0;
    while (written < size)
    {
        if (!WaitUntilWritable(descriptor, deadline))
        {
            break;
        }
        const ssize_t count = WritePiece(descriptor, data + written, size - written);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        {
            // Writable by poll but not by send: the room went to another writer; wait again (or give up at
            // once when the deadline has passed).
            if (deadline.IsExpired())
            {
                break;
            }
            continue;
        }
        if (count <= 0)
        {
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    return written;
}
}  // namespace QelLibrary::IoHandler
