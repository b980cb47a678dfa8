#pragma once

#include <string>

#include "QelLibrary/Networking/XNetworkError.h"

namespace QelLibrary::Networking
{
class SocketHandle;

// A failed operating-system call on a socket; the message carries the descriptor and errno as they were
// when the error was constructed.
class XSocketError : public XNetworkError
{
public:
    XSocketError(const SocketHandle& handle, const std::string& reason);
};
}  // namespace QelLibrary::Networking
