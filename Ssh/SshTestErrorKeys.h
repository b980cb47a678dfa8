#pragma once

#include <string>

namespace Ssh
{
// Error keys of the SSH monitor. The values are part of the external interface.
class SshTestErrorKeys
{
public:
    static const std::string CommandTooLongError;
    static const std::string InvalidHostError;
    static const std::string HandshakeFailureError;
    static const std::string HandshakeTimeoutError;
    static const std::string AuthenticationFailedError;
    static const std::string AuthenticationTimeoutError;
    static const std::string PasswordExpiredError;
    static const std::string CommandExecutionFailedError;
    static const std::string CommandExecutionTimeoutError;
    static const std::string UnknownError;
    static const std::string HostKeyMismatchError;

private:
    static const std::string KqSshResultsErrorPrefix;
};
}  // namespace Ssh
