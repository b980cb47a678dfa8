/*
 * Builds the message from target and reason and attaches error code 0, so the message alone
 * carries the cause.
 */
#include "QelLibrary/Networking/XConnectError.h"

namespace QelLibrary::Networking
{
XConnectError::XConnectError(const std::string& target, const std::string& reason)
    : XNetworkError("Connection to " + target + " failed. Reason: " + reason,
                    std::error_code(0, std::system_category()))
{
}
}  // namespace QelLibrary::Networking
