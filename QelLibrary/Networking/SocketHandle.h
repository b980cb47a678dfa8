#pragma once

#include <netdb.h>

#include "QelLibrary/Networking/SocketType.h"

namespace QelLibrary::Networking
{
// Owns one socket descriptor of a supported type, or nothing (descriptor -1). The descriptor is shut down
// and closed exactly once: on Close(), on destruction or when another handle is moved over this one.
class SocketHandle
{
public:
    // Adopts an open socket; a descriptor that is refused stays open and remains the caller's.
    explicit SocketHandle(int descriptor);
    // Opens a new socket for a resolved address.
    explicit SocketHandle(const addrinfo* node);
    SocketHandle(SocketHandle&& other) noexcept;
    SocketHandle& operator=(SocketHandle&& other) noexcept;
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    ~SocketHandle();

    void Close();
    int GetSocketDescriptor() const { return m_descriptor; }
    // True while the descriptor is open (it may have been closed behind the handle's back).
    bool IsValid() const;
    void MakeNonBlocking() const;
    void MakeBlocking() const;
    SocketType GetSocketType() const;
    void ShutdownWrite() const;

private:
    void Release() noexcept;
    void SetBlockingFlag(bool nonBlocking) const;

    int m_descriptor = -1;
    SocketType m_socketType = SocketType::Unspecified;
};
}  // namespace QelLibrary::Networking
