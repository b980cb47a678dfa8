/*
 * Runs shell commands through bash and RunProcess, trimming trailing newlines from the output; the
 * fingerprint helpers are ssh-keygen pipelines built on top of it.
 */
#include "TestSupport/ShellOutput.h"

#include <gtest/gtest.h>

#include "TestSupport/ProcessRunner.h"

namespace TestSupport
{
std::string ShellOutput(const std::string& command)
{
    // pipefail makes a failing ssh-keygen at the head of a pipeline give a nonzero exit code
    // instead of awk's success.
    const ProcessResult result = RunProcess({"bash", "-c", "set -o pipefail; " + command});
    // EXPECT rather than ASSERT, so the output is still returned.
    EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.standardError;
    std::string output = result.standardOutput;
    while (!output.empty() && output.back() == '\n')
    {
        output.pop_back();
    }
    return output;
}

std::string SshKeygenFingerprint(const std::string& publicKeyFile)
{
    return ShellOutput("ssh-keygen -lf '" + publicKeyFile + "' | awk '{print $2}'");
}

std::string SshKeygenFingerprintHex(const std::string& publicKeyFile)
{
    // ssh-keygen prints the SHA-256 hash as unpadded base64 (43 characters), so one '=' is
    // appended before decoding the 32 bytes into hex.
    return ShellOutput(
        "ssh-keygen -lf '" + publicKeyFile +
        "' | awk '{print $2}' | cut -d: -f2 | sed 's/$/=/' | base64 -d | od -An -tx1 | tr -d ' \\n'");
}
}  // namespace TestSupport
