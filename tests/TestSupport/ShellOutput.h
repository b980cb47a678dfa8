#pragma once

#include <string>

namespace TestSupport
{
// Runs `command` with bash (pipefail on) and returns its standard output without the final line ends; fails
// the current test when the command fails.
std::string ShellOutput(const std::string& command);

// What `ssh-keygen -lf` prints for a public key file ("SHA256:..."), and the same hash in hex, decoded by
// the shell's tools: expected values that owe nothing to the monitors' code.
std::string SshKeygenFingerprint(const std::string& publicKeyFile);
std::string SshKeygenFingerprintHex(const std::string& publicKeyFile);
}  // namespace TestSupport
