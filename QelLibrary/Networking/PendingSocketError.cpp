/*
 * Fetches SO_ERROR through getsockopt; when getsockopt itself fails, its errno is returned in
 * place of the socket's error.
 */
#include "QelLibrary/Networking/PendingSocketError.h"

#include <sys/socket.h>

#include <cerrno>

namespace QelLibrary::Networking
{
int PendingSocketError(int descriptor) noexcept
{
    int pendingError = 0;
    socklen_t length = sizeof(pendingError);
    if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &pendingError, &length) != 0)
    {
        return errno;
    }
    return pendingError;
}
}  // namespace QelLibrary::Networking
