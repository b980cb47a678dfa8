/*
 * Defines the SSH monitor's error keys, each the shared prefix followed by a hyphenated suffix.
 */
#include "Ssh/SshTestErrorKeys.h"

namespace Ssh
{
// The prefix is defined first so that it exists when the keys below are built from it.
const std::string SshTestErrorKeys::KqSshResultsErrorPrefix = "kq-ssh.results.error.";

// Each value is the prefix plus its suffix; for example CommandTooLongError becomes
// kq-ssh.results.error.command-too-long.
const std::string SshTestErrorKeys::CommandTooLongError = KqSshResultsErrorPrefix + "command-too-long";
const std::string SshTestErrorKeys::InvalidHostError = KqSshResultsErrorPrefix + "invalid-host";
const std::string SshTestErrorKeys::HandshakeFailureError = KqSshResultsErrorPrefix + "handshake-failure";
const std::string SshTestErrorKeys::HandshakeTimeoutError = KqSshResultsErrorPrefix + "handshake-timeout";
const std::string SshTestErrorKeys::AuthenticationFailedError =
    KqSshResultsErrorPrefix + "authentication-failed";
const std::string SshTestErrorKeys::AuthenticationTimeoutError =
    KqSshResultsErrorPrefix + "authentication-timeout";
const std::string SshTestErrorKeys::PasswordExpiredError = KqSshResultsErrorPrefix + "password-expired";
const std::string SshTestErrorKeys::CommandExecutionFailedError =
    KqSshResultsErrorPrefix + "command-execution-failed";
const std::string SshTestErrorKeys::CommandExecutionTimeoutError =
    KqSshResultsErrorPrefix + "command-execution-timeout";
const std::string SshTestErrorKeys::UnknownError = KqSshResultsErrorPrefix + "unknown";
// These strings are dynamically initialised statics, so static initialisers in other files should
// not read them.
const std::string SshTestErrorKeys::HostKeyMismatchError = KqSshResultsErrorPrefix + "host-key-mismatch";
}  // namespace Ssh
