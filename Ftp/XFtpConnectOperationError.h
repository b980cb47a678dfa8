#pragma once

#include <stdexcept>
#include <string>

namespace Ftp
{
// The connection step of a test failed; the result already holds the error key and details.
class XFtpConnectOperationError : public std::runtime_error
{
public:
    explicit XFtpConnectOperationError(const std::string& message)
        : std::runtime_error("Ftp connect operation failed: " + message)
    {
    }
};
}  // namespace Ftp
