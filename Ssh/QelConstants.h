#pragma once

#include <cstdint>
#include <limits>

// Input vocabulary of the SSH monitor: defaults and, per option, its flags, description, requirement and
// type.
namespace Ssh::QelConstants
{
inline constexpr uint16_t DefaultSshPort = 22;
inline constexpr bool DefaultUseIpv6 = false;
inline constexpr uint64_t DefaultTestTimeout = 30;
inline constexpr uint64_t DefaultDownloadBytesLimit = 5000000;
inline constexpr uint64_t DefaultAllowedCommandsLength = 1000;
inline constexpr uint64_t MinimumAllowedCommandsLength = 1;
inline constexpr uint64_t MaximumAllowedCommandsLength = std::numeric_limits<uint64_t>::max();
inline constexpr char DefaultDataDirectoryPath[] = "/tmp/";
inline constexpr bool DefaultDebugMode = false;
inline constexpr bool DefaultUnsecuredMode = false;
inline constexpr char SshQelCommandName[] = "SSH QEL";
inline constexpr char SshQelCommandDescription[] = "Native CLI monitor for SSH tests.";
}  // namespace Ssh::QelConstants
