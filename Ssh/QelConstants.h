#pragma once

#include <cstdint>
#include <limits>

#include "QelLibrary/IoHandler/InputValueTypeEnum.h"
#include "QelLibrary/IoHandler/OptionRequirementEnum.h"

// Input vocabulary of the SSH monitor: the defaults and, per option, its flags, description, requirement and
// value type. The texts are shown to users in the help message and must stay as they are.
namespace Ssh::QelConstants
{
using QelLibrary::IoHandler::InputValueTypeEnum;
using QelLibrary::IoHandler::OptionRequirementEnum;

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

// First elements of the JSON input's data keys.
inline constexpr char CapabilitiesDatakey[] = "Capabilities";
inline constexpr char SettingsDatakey[] = "Settings";

namespace UseIpv6
{
inline constexpr char ShortFlag = '6';
inline constexpr char LongFlag[] = "useIpv6";
inline constexpr char Description[] =
    "If true, try v6 with v4 as fallback if no v6 present, otherwise use v4.\n"
    "Default: false.";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliRequiredJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
}  // namespace UseIpv6

namespace Url
{
inline constexpr char ShortFlag = 'u';
inline constexpr char LongFlag[] = "url";
inline constexpr char Description[] =
    "The URL to connect to. The format is [kq-ssh://]host[:port]. Schema and port are optional.\n"
    "Default Port: 22";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::RequiredCliRequiredJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
}  // namespace Url

namespace TestId
{
inline constexpr char ShortFlag = 'i';
inline constexpr char LongFlag[] = "testId";
inline constexpr char Description[] = "Test ID.";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
}  // namespace TestId

namespace Timeout
{
inline constexpr char ShortFlag = 't';
inline constexpr char LongFlag[] = "timeout";
inline constexpr char Description[] =
    "Test timeout (in seconds). Set to 0 for no timeout.\n"
    "    Default: 30 seconds\n"
    "    Minimum: 1 second (or 0 second for no-limit)\n"
    "    Maximum: No upper bound enforced by QEL.";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Integer;
}  // namespace Timeout

namespace Username
{
inline constexpr char ShortFlag = 'n';
inline constexpr char LongFlag[] = "username";
inline constexpr char Description[] = "Username for the SSH connection.";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::RequiredCliRequiredJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
}  // namespace Username

namespace Password
{
inline constexpr char ShortFlag = 'p';
inline constexpr char LongFlag[] = "password";
inline constexpr char Description[] =
    "Password(plaintext) of the corresponding username for the SSH connection.";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::RequiredCliRequiredJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
}  // namespace Password

namespace Commands
{
inline constexpr char ShortFlag = 'c';
inline constexpr char LongFlag[] = "commands";
inline constexpr char Description[] =
    "Commands to be executed upon successful SSH connection.\n"
    "    Commands must be base64 encoded.\n"
    "    Maximum allowed characters in plaintext(decoded) commands is controlled by the MaxCommandLength "
    "setting.";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
}  // namespace Commands

namespace MaxDownloadBytes
{
inline constexpr char ShortFlag = 'b';
inline constexpr char LongFlag[] = "maxDownloadBytes";
inline constexpr char Description[] =
    "Maximum number of command execution result bytes to be captured.\n"
    "    Default: 5'000'000 bytes (5MB)\n"
    "    Minimum: 0\n"
    "    Maximum: No upper bound enforced by QEL.";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
}  // namespace MaxDownloadBytes

namespace IgnoreFileSizeLimits
{
inline constexpr char ShortFlag = 'g';
inline constexpr char LongFlag[] = "ignoreFileSizeLimits";
inline constexpr char Description[] =
    "Ignore any download limit if the value is 'true' (allowing unlimited download).\n"
    "    If false, the download limit is decided by max-download-bytes.\n"
    "    This flag has higher priority than max-download-bytes.\n"
    "    Default: false";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
}  // namespace IgnoreFileSizeLimits

namespace DataDirectory
{
inline constexpr char ShortFlag = 'f';
inline constexpr char LongFlag[] = "dataDirectory";
inline constexpr char DatakeyName[] = "DataDirectory";
inline constexpr char Description[] = "Storage path for SSH QEL. Currently unused.";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliRequiredJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
}  // namespace DataDirectory

namespace MaxCommandLength
{
inline constexpr char ShortFlag = 'l';
inline constexpr char LongFlag[] = "maxCommandLength";
inline constexpr char DatakeyName[] = "MaxCommandLength";
inline constexpr char Description[] =
    "Setting to limit the max allowed characters in commands.\n"
    "Default: 1'000\n"
    "Minimum: 1\n"
    "Maximum: No upper limit enforced by the QEL.";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Unsigned;
}  // namespace MaxCommandLength

namespace Debug
{
inline constexpr char ShortFlag = 'd';
inline constexpr char LongFlag[] = "debug";
inline constexpr char DatakeyName[] = "DebugModeOn";
inline constexpr char Description[] =
    "Enable debug mode (primarily enables debug logging).\n"
    "Default: disabled";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
}  // namespace Debug

namespace Unsecured
{
inline constexpr char ShortFlag = 'x';
inline constexpr char LongFlag[] = "unsecured";
inline constexpr char Description[] =
    "Enable unsecured mode (primarily enables logging of sensitive QEL input/output values).";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
}  // namespace Unsecured

namespace Help
{
inline constexpr char ShortFlag = 'h';
inline constexpr char LongFlag[] = "help";
inline constexpr char Description[] = "Print help message.";
inline constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
inline constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
}  // namespace Help
}  // namespace Ssh::QelConstants
