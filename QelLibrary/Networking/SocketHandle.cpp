/*
 * Owns a socket descriptor, either adopted from the caller or opened from a resolved address, and
 * closes it on Close, on destruction or on move-assignment. Both constructors accept only stream
 * and datagram sockets, so m_socketType is Stream or Datagram while the handle holds a descriptor.
 * Validity is asked of the kernel through fcntl rather than read from the stored number alone, so
 * each operation refuses a descriptor that was closed elsewhere. After a move or Close the handle
 * holds -1 and Unspecified, so a later Release does nothing.
 */
#include "QelLibrary/Networking/SocketHandle.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <utility>

#include "QelLibrary/Networking/XSocketError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace QelLibrary::Networking
{
namespace
{
// The negative check comes first so fcntl is never called with -1; F_GETFL fails on a descriptor
// that is not open.
bool IsOpen(int descriptor)
{
    return descriptor >= 0 && ::fcntl(descriptor, F_GETFL) != -1;
}

// Only the two types SocketType names besides Unspecified are accepted, so the later static_cast
// always yields a valid enumerator.
bool IsSupported(int type)
{
    return type == SOCK_STREAM || type == SOCK_DGRAM;
}
}  // namespace

SocketHandle::SocketHandle(int descriptor) : m_descriptor(descriptor)
{
    // Throwing from a constructor runs no destructor, so a refused descriptor is never closed here
    // and stays the caller's.
    if (!IsValid())
    {
        throw XBrokenInvariantsError("Cannot create socket handle, invalid file descriptor: " +
                                     std::to_string(descriptor));
    }
    int type = 0;
    socklen_t length = sizeof(type);
    if (::getsockopt(m_descriptor, SOL_SOCKET, SO_TYPE, &type, &length) != 0)
    {
        throw XSocketError(*this, "Failed to get socket type from descriptor.");
    }
    if (!IsSupported(type))
    {
        throw XSocketError(*this, "Cannot create socket from file descriptor. Unsupported socket type: " +
                                      std::to_string(type));
    }
    m_socketType = static_cast<SocketType>(type);
}

SocketHandle::SocketHandle(const addrinfo* node)
{
    QelLibrary::EnsureNotNull(node, "Cannot create socket handle, address info is null.");
    // A failed socket() returns -1, which IsValid rejects.
    m_descriptor = ::socket(node->ai_family, node->ai_socktype, node->ai_protocol);
    if (!IsValid())
    {
        throw XSocketError(*this, "Failed to create socket.");
    }
    if (!IsSupported(node->ai_socktype))
    {
        // No handle comes into being, so nobody else would close the new socket.
        const XSocketError error(*this, "Cannot create socket from address info. Unsupported socket type: " +
                                            std::to_string(node->ai_socktype));
        ::close(m_descriptor);
        throw error;
    }
    m_socketType = static_cast<SocketType>(node->ai_socktype);
}

// The source is left holding -1, so its destructor closes nothing.
SocketHandle::SocketHandle(SocketHandle&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)),
      m_socketType(std::exchange(other.m_socketType, SocketType::Unspecified))
{
}

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept
{
    // Without the self-check, Release would close the descriptor this handle is about to keep.
    if (this != &other)
    {
        Release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_socketType = std::exchange(other.m_socketType, SocketType::Unspecified);
    }
    return *this;
}

SocketHandle::~SocketHandle()
{
    Release();
}

void SocketHandle::Close()
{
    // Reset after releasing so that a later Close or the destructor does not close the same number
    // again, which by then may belong to another file.
    Release();
    m_descriptor = -1;
    m_socketType = SocketType::Unspecified;
}

bool SocketHandle::IsValid() const
{
    return IsOpen(m_descriptor);
}

void SocketHandle::MakeNonBlocking() const
{
    if (!IsValid())
    {
        throw XInvalidOperationError("Cannot set socket to non-blocking mode, invalid file descriptor.");
    }
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    if (flags == -1)
    {
        throw XSocketError(*this, "Failed to get socket flags.");
    }
    if (::fcntl(m_descriptor, F_SETFL, flags | O_NONBLOCK) == -1)
    {
        throw XSocketError(*this, "Failed to set socket to non-blocking mode.");
    }
}

void SocketHandle::MakeBlocking() const
{
    if (!IsValid())
    {
        throw XInvalidOperationError("Cannot set socket to blocking mode, invalid file descriptor.");
    }
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    if (flags == -1)
    {
        throw XSocketError(*this, "Cannot make the socket blocking. Failed to get socket flags: ");
    }
    if (::fcntl(m_descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1)
    {
        throw XSocketError(*this, "Failed to set socket to blocking mode.");
    }
}

SocketType SocketHandle::GetSocketType() const
{
    if (!IsValid())
    {
        throw XInvalidOperationError("Cannot get socket type, invalid file descriptor.");
    }
    return m_socketType;
}

void SocketHandle::ShutdownWrite() const
{
    if (!IsValid())
    {
        throw XInvalidOperationError("Cannot shutdown write on socket, invalid file descriptor.");
    }
    // Half-closing the write side exists only for stream sockets, so datagram sockets are refused
    // before shutdown is called.
    if (m_socketType != SocketType::Stream)
    {
        throw XInvalidOperationError("Shutdown write is only valid for stream (TCP) sockets.");
    }
    if (::shutdown(m_descriptor, SHUT_WR) != 0)
    {
        throw XSocketError(*this, "Failed to shutdown write on socket.");
    }
}

// Results are ignored: there is nothing left to do about a socket that fails to close.
void SocketHandle::Release() noexcept
{
    if (!IsValid())
    {
        return;
    }
    // shutdown ends the connection even if duplicated descriptors still refer to it, which close
    // alone would not.
    if (m_socketType == SocketType::Stream)
    {
        ::shutdown(m_descriptor, SHUT_RDWR);
    }
    ::close(m_descriptor);
}
}  // namespace QelLibrary::Networking
