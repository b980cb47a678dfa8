/*
 * Holds the compile-time constants that the monitor's option handling reads: numeric and text
 * defaults, the command's name and description, and one struct per option. Every option struct has
 * the same five static members (ShortFlag, LongFlag, Description, Requirement, ValueType), so each
 * option can be handled alike. A few structs add Secret or DatakeyName. Several default constants
 * repeat figures that also appear inside the Description texts, so a change to one must be matched
 * in the other.
 */
#pragma once

#include <cstdint>
#include <limits>

#include "QelLibrary/IoHandler/InputValueTypeEnum.h"
#include "QelLibrary/IoHandler/OptionRequirementEnum.h"

// Input vocabulary of the SSH monitor: the defaults and, per option, a group with its flags, description,
// requirement and value type (and the last element of its data key when that is not a shared key). The texts
// are shown to users in the help message and must stay as they are.
namespace Ssh::QelConstants
{
using QelLibrary::IoHandler::InputValueTypeEnum;
using QelLibrary::IoHandler::OptionRequirementEnum;

// Matches the "Default Port: 22" in Url's description.
inline constexpr uint16_t DefaultSshPort = 22;
// Matches the "Default: false." in UseIpv6's description.
inline constexpr bool DefaultUseIpv6 = false;
// In seconds; the figure 30 in Timeout's description must follow any change here.
inline constexpr uint64_t DefaultTestTimeout = 30;
// In bytes; 5000000 is the 5'000'000 (5MB) shown in MaxDownloadBytes' description.
inline constexpr uint64_t DefaultDownloadBytesLimit = 5000000;
// Default and bounds for MaxCommandLength. The default of 1000 and the minimum of 1 match its
// description. The maximum is the largest uint64_t, 18446744073709551615, which is why the
// description says no upper limit is enforced.
inline constexpr uint64_t DefaultAllowedCommandsLength = 1000;
inline constexpr uint64_t MinimumAllowedCommandsLength = 1;
inline constexpr uint64_t MaximumAllowedCommandsLength = std::numeric_limits<uint64_t>::max();
// Default for DataDirectory, whose description says the directory is currently unused.
inline constexpr char DefaultDataDirectoryPath[] = "/tmp/";
// Defaults for the Debug and Unsecured options; Debug's description shows this default as
// disabled.
inline constexpr bool DefaultDebugMode = false;
inline constexpr bool DefaultUnsecuredMode = false;
inline constexpr char SshQelCommandName[] = "SSH QEL";
inline constexpr char SshQelCommandDescription[] = "Native CLI monitor for SSH tests.";

// First elements of the JSON input's data keys.
inline constexpr char CapabilitiesDatakey[] = "Capabilities";
inline constexpr char SettingsDatakey[] = "Settings";

// Its requirement, OptionalCliRequiredJson, differs from the OptionalCliOptionalJson that most
// options here use; DataDirectory is the other option with this requirement.
struct UseIpv6
{
    static constexpr char ShortFlag = '6';
    static constexpr char LongFlag[] = "useIpv6";
    static constexpr char Description[] =
        "If true, try v6 with v4 as fallback if no v6 present, otherwise use v4.\n"
        "Default: false.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliRequiredJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

// Url and Username are the only two options whose requirement is RequiredCliRequiredJson.
struct Url
{
    static constexpr char ShortFlag = 'u';
    static constexpr char LongFlag[] = "url";
    static constexpr char Description[] =
        "The URL to connect to. The format is [kq-ssh://]host[:port]. Schema and port are optional.\n"
        "Default Port: 22";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::RequiredCliRequiredJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

struct TestId
{
    static constexpr char ShortFlag = 'i';
    static constexpr char LongFlag[] = "testId";
    static constexpr char Description[] = "Test ID.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// Its value type is Integer, unlike MaxCommandLength's Unsigned. The description allows 0 for no
// limit, so its minimum of 1 applies only to other values.
struct Timeout
{
    static constexpr char ShortFlag = 't';
    static constexpr char LongFlag[] = "timeout";
    static constexpr char Description[] =
        "Test timeout (in seconds). Set to 0 for no timeout.\n"
        "    Default: 30 seconds\n"
        "    Minimum: 1 second (or 0 second for no-limit)\n"
        "    Maximum: No upper bound enforced by QEL.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Integer;
};

// Four structs carry Secret, all of them credentials: Username, Password, PrivateKey and
// PrivateKeyPassphrase.
struct Username
{
    static constexpr char ShortFlag = 'n';
    static constexpr char LongFlag[] = "username";
    static constexpr char Description[] = "Username for the SSH connection.";
    static constexpr bool Secret = true;
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::RequiredCliRequiredJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// Its value type is Any, as are those of MaxDownloadBytes and PrivateKeyPassphrase; every other
// option names a concrete type.
struct Password
{
    static constexpr char ShortFlag = 'p';
    static constexpr char LongFlag[] = "password";
    static constexpr char Description[] =
        "Password(plaintext) of the corresponding username for the SSH connection.";
    static constexpr bool Secret = true;
    // Optional since a private key may log in instead; the policy factory requires one of the two.
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
};

// MaxCommandLength limits the decoded text, not the Base64 input. For example, 1000 ASCII
// characters encode as 1336 Base64 characters, so the encoded input may exceed the limit while the
// decoded text meets it.
struct Commands
{
    static constexpr char ShortFlag = 'c';
    static constexpr char LongFlag[] = "commands";
    static constexpr char Description[] =
        "Commands to be executed upon successful SSH connection.\n"
        "    Commands must be base64 encoded.\n"
        "    Maximum allowed characters in plaintext(decoded) commands is controlled by the MaxCommandLength "
        "setting.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// A value of 0 is allowed. When IgnoreFileSizeLimits is true it takes priority over this option,
// as its description states.
struct MaxDownloadBytes
{
    static constexpr char ShortFlag = 'b';
    static constexpr char LongFlag[] = "maxDownloadBytes";
    static constexpr char Description[] =
        "Maximum number of command execution result bytes to be captured.\n"
        "    Default: 5'000'000 bytes (5MB)\n"
        "    Minimum: 0\n"
        "    Maximum: No upper bound enforced by QEL.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
};

struct IgnoreFileSizeLimits
{
    static constexpr char ShortFlag = 'g';
    static constexpr char LongFlag[] = "ignoreFileSizeLimits";
    static constexpr char Description[] =
        "Ignore any download limit if the value is 'true' (allowing unlimited download).\n"
        "    If false, the download limit is decided by max-download-bytes.\n"
        "    This flag has higher priority than max-download-bytes.\n"
        "    Default: false";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

// Both accepted forms encode a 32-byte SHA-256 digest: 64 hex digits, or 43 Base64 characters once
// the single padding '=' of the 44-character form is dropped.
struct HostKeyFingerprints
{
    static constexpr char ShortFlag = 'H';
    static constexpr char LongFlag[] = "hostKeyFingerprints";
    static constexpr char Description[] =
        "Comma-separated list of the server host keys to accept, each either SHA256: followed by unpadded "
        "Base64 (as ssh-keygen -l prints it) or 64 hex digits. If given, the server's host key must match "
        "one of them before any credential is sent.\n"
        "Default: any host key is accepted";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// Along with MaxCommandLength and Debug, this is one of three structs with a DatakeyName, which
// gives the last element of the option's own data key.
struct DataDirectory
{
    static constexpr char ShortFlag = 'f';
    static constexpr char LongFlag[] = "dataDirectory";
    static constexpr char DatakeyName[] = "DataDirectory";
    static constexpr char Description[] = "Storage path for SSH QEL. Currently unused.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliRequiredJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// Its value is bounded by MinimumAllowedCommandsLength and MaximumAllowedCommandsLength above.
struct MaxCommandLength
{
    static constexpr char ShortFlag = 'l';
    static constexpr char LongFlag[] = "maxCommandLength";
    static constexpr char DatakeyName[] = "MaxCommandLength";
    static constexpr char Description[] =
        "Setting to limit the max allowed characters in commands.\n"
        "Default: 1'000\n"
        "Minimum: 1\n"
        "Maximum: No upper limit enforced by the QEL.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Unsigned;
};

struct Debug
{
    static constexpr char ShortFlag = 'd';
    static constexpr char LongFlag[] = "debug";
    // The data key element DebugModeOn differs from the long flag debug, so neither can be derived
    // from the other.
    static constexpr char DatakeyName[] = "DebugModeOn";
    static constexpr char Description[] =
        "Enable debug mode (primarily enables debug logging).\n"
        "Default: disabled";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

struct Unsecured
{
    static constexpr char ShortFlag = 'x';
    static constexpr char LongFlag[] = "unsecured";
    static constexpr char Description[] =
        "Enable unsecured mode (primarily enables logging of sensitive QEL input/output values).";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

// Key login. The key is tried before the password, as the OpenSSH client does.
struct PrivateKey
{
    static constexpr char ShortFlag = 'k';
    static constexpr char LongFlag[] = "privateKey";
    static constexpr char Description[] =
        "Private key (its text) for public key authentication, OpenSSH or PEM format: ed25519, ECDSA or "
        "RSA.\n"
        "    Tried before the password; give either privateKey or privateKeyFile.\n"
        "    An RSA key logs in only where the server accepts SHA-1 RSA signatures (ssh-rsa).";
    static constexpr bool Secret = true;
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// Unlike PrivateKey, the path is not marked Secret; only the key text is.
struct PrivateKeyFile
{
    static constexpr char ShortFlag = 'K';
    static constexpr char LongFlag[] = "privateKeyFile";
    static constexpr char Description[] =
        "Path of a file holding the private key, read once at start; instead of privateKey.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

struct PrivateKeyPassphrase
{
    static constexpr char ShortFlag = 'W';
    static constexpr char LongFlag[] = "privateKeyPassphrase";
    static constexpr char Description[] = "Passphrase of the private key, when one protects it.";
    static constexpr bool Secret = true;
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
};

struct Help
{
    // Every short flag in this namespace is distinct and case matters: h here differs from
    // HostKeyFingerprints' H, as k differs from K.
    static constexpr char ShortFlag = 'h';
    static constexpr char LongFlag[] = "help";
    static constexpr char Description[] = "Print help message.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};
}  // namespace Ssh::QelConstants
