/*
 * Builds the message of an XSocketError from errno, the socket's descriptor and a reason, and
 * hands it to XNetworkError with a zero code.
 */
#include "QelLibrary/Networking/XSocketError.h"

#include <cerrno>
#include <cstring>

#include "QelLibrary/Networking/SocketHandle.h"

namespace QelLibrary::Networking
{
namespace
{
// errno 32 on descriptor 7 with reason "send" gives "Socket error(socket: 7). Reason: send[errno:
// 32 - <strerror text>]."; with the zero code, XNetworkError appends nothing.
std::string ComposeMessage(int error, int descriptor, const std::string& reason)
{
    return "Socket error(socket: " + std::to_string(descriptor) + "). Reason: " + reason +
           "[errno: " + std::to_string(error) + " - " + std::strerror(error) + "].";
}
}  // namespace

// errno is read before anything else can change it.
XSocketError::XSocketError(const SocketHandle& handle, const std::string& reason)
    : XNetworkError(ComposeMessage(errno, handle.GetSocketDescriptor(), reason),
                    std::error_code(0, std::system_category()))
{
}
}  // namespace QelLibrary::Networking
