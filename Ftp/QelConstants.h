/*
 * Declares each monitor option as a stateless struct of compile-time constants: a one-character
 * short flag, a long flag, the help description, a requirement level and a value type. Some
 * structs also name a JSON data key (DatakeyName) or set Secret. Besides the options, the
 * namespace names the command and two roots of the JSON data keys. Nothing here is mutable, so
 * other code can read any constant by its struct name without creating an object.
 */
#pragma once

#include "QelLibrary/IoHandler/InputValueTypeEnum.h"
#include "QelLibrary/IoHandler/OptionRequirementEnum.h"

// Input vocabulary of the FTP monitor: per option, a group with its flags, description, requirement and value
// type. The texts are shown to users in the help message and must stay as they are.
namespace Ftp::QelConstants
{
using QelLibrary::IoHandler::InputValueTypeEnum;
using QelLibrary::IoHandler::OptionRequirementEnum;

// The name and one-line description of the command as a whole, kept apart from the per-option
// texts below.
inline constexpr char FtpQelCommandName[] = "FTP QEL";
inline constexpr char FtpQelCommandDescription[] = "Native CLI monitor for FTP/FTPS/SFTP tests.";

// First elements of the JSON input's data keys.
inline constexpr char CapabilitiesDatakey[] = "Capabilities";
// Only these two roots are declared here; the dotted keys such as "kq-ftp.upload" are separate
// strings held by their option structs.
inline constexpr char SettingsDatakey[] = "Settings";

// UseIpv6 and DataDirectory are the only options whose requirement is OptionalCliRequiredJson; Url
// alone is RequiredCliRequiredJson, and every other option is OptionalCliOptionalJson.
struct UseIpv6
{
    // No two option structs here share a short flag, and case tells letters apart: 'u' and 'U',
    // 'd' and 'D', 's' and 'S', 'x' and 'X', 'g' and 'G', 'm' and 'M'. A new option needs a
    // character no other struct uses.
    static constexpr char ShortFlag = '6';
    static constexpr char LongFlag[] = "use-ipv6";
    // Every multi-line description here continues after "\n" with eight spaces; keep that indent
    // when adding lines so new text matches the existing help texts.
    static constexpr char Description[] =
        "If true, try v6 with v4 as fallback if no v6 present, otherwise use v4.\n        Default: false.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliRequiredJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

// The only option required in both inputs; its text states the three kq- schemes and that implicit
// FTPS is chosen by giving port 990 with kq-ftps.
struct Url
{
    static constexpr char ShortFlag = 'u';
    static constexpr char LongFlag[] = "url";
    static constexpr char Description[] =
        "The URL to connect to. The format is scheme://host[:port]/path. Port is optional except "
        "FTPS-Implicit.\n"
        "        Accepted schemes are kq-ftp (for FTP), kq-ftps (for FTPS), kq-sftp (for SFTP).\n"
        "        To use the implicit mode of FTPS, port number must be explicitly specified as 990 "
        "along with the kq-ftps scheme.\n"
        "        Default Port for FTP (Active, Passive), FTPS (Explicit): 21\n"
        "        Default Port for FTPS (Implicit): 990\n"
        "        Default Port for SFTP: 22";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::RequiredCliRequiredJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// The value type is Any, as for the credentials, the passphrase and MaxDownloadBytes; the other
// options declare Boolean, Integer or String.
struct TestId
{
    static constexpr char ShortFlag = 'i';
    static constexpr char LongFlag[] = "test-id";
    static constexpr char Description[] = "Test ID.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
};

// Declared as Integer, so the text's rule of 0 for no limit or at least 1 second is stated in
// whole seconds.
struct Timeout
{
    static constexpr char ShortFlag = 't';
    static constexpr char LongFlag[] = "timeout";
    static constexpr char Description[] =
        "Test timeout (in seconds). Set to 0 for no timeout.\n        Default: 30 seconds\n"
        "        Minimum: 1 second (or 0 second for no-limit)\n        Maximum: No upper bound enforced by "
        "QEL.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Integer;
};

// Six options set Secret = true: Username, Password, ProxyUsername, ProxyPassword, PrivateKey and
// PrivateKeyPassphrase. PrivateKeyFile, which holds a path, does not set it.
struct Username
{
    // Lower-case 'n' here; upper-case 'N' belongs to ProxyUsername.
    static constexpr char ShortFlag = 'n';
    static constexpr char LongFlag[] = "username";
    static constexpr char Description[] =
        "Username for the FTP connection. If not provided, an anonymous connection will be attempted.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
    static constexpr bool Secret = true;
};

struct Password
{
    // Lower-case 'p' here; upper-case 'P' belongs to ProxyUrl and 'M' to ProxyPassword.
    static constexpr char ShortFlag = 'p';
    static constexpr char LongFlag[] = "password";
    static constexpr char Description[] =
        "Password(plaintext) of the corresponding username for the FTP connection. If not provided, an "
        "anonymous "
        "connection will be attempted.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
    static constexpr bool Secret = true;
};

// The text gives the default as 5'000'000 bytes with digit separators and allows 0 as the minimum;
// unlike Timeout and UploadSize, the declared type is Any rather than Integer.
struct MaxDownloadBytes
{
    static constexpr char ShortFlag = 'b';
    static constexpr char LongFlag[] = "max-download-bytes";
    static constexpr char Description[] =
        "Maximum number of command execution result bytes to be captured.\n        Default: 5'000'000 bytes "
        "(5MB)\n"
        "        Minimum: 0\n        Maximum: No upper bound enforced by QEL.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
};

// Its text makes it override MaxDownloadBytes when true, so a limit read from max-download-bytes
// has no effect while this flag is set.
struct IgnoreFileSizeLimits
{
    static constexpr char ShortFlag = 'g';
    static constexpr char LongFlag[] = "ignore-file-size-limits";
    static constexpr char Description[] =
        "Ignore any download limit if the value is 'true' (allowing unlimited download).\n"
        "        If false, the download limit is decided by max-download-bytes.\n"
        "        This flag has higher priority than max-download-bytes.\n        Default: false";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

// Seven options declare a DatakeyName: DataDirectory, Debug, EnableUpload, EnableDownload,
// EnableGetFileSize, EnableDelete and PassiveMode. The other options have none.
struct DataDirectory
{
    // The data key is spelled differently from the long flag "data-directory", so the JSON name
    // and the CLI name must each be kept as written.
    static constexpr char DatakeyName[] = "DataDirectory";
    static constexpr char ShortFlag = 'f';
    static constexpr char LongFlag[] = "data-directory";
    static constexpr char Description[] = "Storage path for FTP QEL (Currently unused).";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliRequiredJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

struct Debug
{
    // The data key "DebugModeOn" differs from the long flag "debug"; renaming either changes only
    // that one input path.
    static constexpr char DatakeyName[] = "DebugModeOn";
    static constexpr char ShortFlag = 'd';
    static constexpr char LongFlag[] = "debug";
    static constexpr char Description[] =
        "Enable debug mode (primarily enables debug logging).\n        Default: disabled";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

struct Unsecured
{
    // Lower-case 'x' here; upper-case 'X' belongs to EnableDelete.
    static constexpr char ShortFlag = 'x';
    static constexpr char LongFlag[] = "unsecured";
    static constexpr char Description[] =
        "Enable unsecured mode (primarily enables logging of sensitive QEL input/output values). This is "
        "meant "
        "only for CLI and cannot be enabled via QEL inputs. Default: disabled)";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

// Integer like Timeout; its text allows 0 bytes and gives 10'000 as the default size of the random
// data that is uploaded when EnableUpload is true.
struct UploadSize
{
    static constexpr char ShortFlag = 'S';
    static constexpr char LongFlag[] = "upload-size";
    static constexpr char Description[] =
        "Size (in bytes) of random-generated binary data to be uploaded to the URL file path if upload is "
        "enabled.\n        Default: 10'000 bytes (10KB)\n        Minimum: 0 bytes\n"
        "        Maximum: No upper bound enforced by QEL.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Integer;
};

// The four operation switches and PassiveMode all use data keys with the "kq-ftp." prefix, and
// their texts all give false as the default.
struct EnableUpload
{
    static constexpr char DatakeyName[] = "kq-ftp.upload";
    static constexpr char ShortFlag = 'U';
    static constexpr char LongFlag[] = "enable-upload";
    static constexpr char Description[] =
        "If true, a random-generated binary file will be uploaded to the URL file path after connection is "
        "established. If false, no upload will be performed.\n        Default: false";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

struct EnableDownload
{
    static constexpr char DatakeyName[] = "kq-ftp.download";
    static constexpr char ShortFlag = 'D';
    static constexpr char LongFlag[] = "enable-download";
    static constexpr char Description[] =
        "If true, the file at the URL file path will be downloaded after connection is established. "
        "If false, no download will be performed.\n        Default: false";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

// The flags 'G' and 'g' differ only in case: upper-case here, lower-case for IgnoreFileSizeLimits.
struct EnableGetFileSize
{
    static constexpr char DatakeyName[] = "kq-ftp.file-size";
    static constexpr char ShortFlag = 'G';
    static constexpr char LongFlag[] = "enable-get-file-size";
    static constexpr char Description[] =
        "If true, the size of the file at the URL file path will be retrieved after connection is "
        "established. If false, file size will not be retrieved.\n        Default: false";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

struct EnableDelete
{
    static constexpr char DatakeyName[] = "kq-ftp.delete";
    static constexpr char ShortFlag = 'X';
    static constexpr char LongFlag[] = "enable-delete";
    static constexpr char Description[] =
        "If true, the file at the URL file path will be deleted after connection is established.\n"
        "        If false, no deletion will be performed.\n        Default: false";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

// Its text describes false as active mode and says SFTP ignores the option; upper-case 'M' belongs
// to ProxyPassword.
struct PassiveMode
{
    static constexpr char DatakeyName[] = "kq-ftp.passive";
    static constexpr char ShortFlag = 'm';
    static constexpr char LongFlag[] = "passive-mode";
    static constexpr char Description[] =
        "If true, passive mode will be used for FTP/FTPS connections. If false, active mode will be used "
        "instead.\n        This option is ignored for SFTP connections.\n        Default: false";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

// PinnedPublicKeys' text states that pinning still applies when this option is true, so ignoring
// SSL errors does not skip the key check.
struct IgnoreSslErrors
{
    static constexpr char ShortFlag = 's';
    static constexpr char LongFlag[] = "ignore-ssl-errors";
    static constexpr char Description[] =
        "If true, SSL errors will be ignored for FTPS connections. "
        "If false, SSL errors will not be ignored.\n"
        "        This option is ignored for FTP and SFTP connections.\n        Default: false";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};

// The accepted forms stated here match the error message of ExpectedHostKeys::Parse, which also
// splits at commas; keep the two texts in step when either changes.
struct HostKeyFingerprints
{
    static constexpr char ShortFlag = 'H';
    static constexpr char LongFlag[] = "host-key-fingerprints";
    static constexpr char Description[] =
        "Comma-separated list of the SFTP server host keys to accept, each either SHA256: followed by "
        "unpadded Base64 (as ssh-keygen -l prints it) or 64 hex digits. If given, the server's host key must "
        "match one of them before any credential is sent.\n        This option is for SFTP connections only."
        "\n        Default: any host key is accepted";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// Shares its name with the class Ftp::PinnedPublicKeys, which takes the semicolon-separated list.
// Inside Ftp::QelConstants the bare name means this struct, so code in this namespace must qualify
// the class.
struct PinnedPublicKeys
{
    static constexpr char ShortFlag = 'L';
    static constexpr char LongFlag[] = "pinned-public-keys";
    static constexpr char Description[] =
        "Semicolon-separated list of the FTPS server public keys to accept, each sha256// followed by the "
        "Base64 of the SHA-256 of the DER public key. If given, the server's key must match one of them "
        "before any credential is sent, also with ignore-ssl-errors.\n"
        "        This option is for FTPS connections only.\n        Default: no pinning";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// String, while ProxyUsername and ProxyPassword are Any; its text says a schemeless host[:port] is
// taken as HTTP.
struct ProxyUrl
{
    static constexpr char ShortFlag = 'P';
    static constexpr char LongFlag[] = "proxy-url";
    static constexpr char Description[] =
        "Proxy URL for the FTP connection. Supports http://, https://, and schemeless host[:port] values. "
        "Schemeless values use HTTP.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// The only list option whose text accepts both ',' and ';'; HostKeyFingerprints uses commas only
// and PinnedPublicKeys semicolons only.
struct ProxyBypassList
{
    static constexpr char ShortFlag = 'B';
    static constexpr char LongFlag[] = "proxy-bypass-list";
    static constexpr char Description[] =
        "Comma-separated list of destination URL patterns that should bypass the proxy. Semicolons are also "
        "accepted as separators.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

// Upper-case 'N' and 'M' pair the proxy credentials, against 'n' and 'p' for the server
// credentials.
struct ProxyUsername
{
    static constexpr char ShortFlag = 'N';
    static constexpr char LongFlag[] = "proxy-username";
    static constexpr char Description[] =
        "Proxy username for the FTP connection. This is meant to be used along with the proxy option.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
    static constexpr bool Secret = true;
};

struct ProxyPassword
{
    static constexpr char ShortFlag = 'M';
    static constexpr char LongFlag[] = "proxy-password";
    static constexpr char Description[] =
        "Proxy password for the FTP connection. This is meant to be used along with the proxy option.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
    static constexpr bool Secret = true;
};

// Key login, for SFTP only. The key is tried before the password, as the OpenSSH client does.
struct PrivateKey
{
    static constexpr char ShortFlag = 'k';
    static constexpr char LongFlag[] = "private-key";
    // Carries the key text itself and is therefore Secret. PrivateKeyFile carries a path instead,
    // and the text asks for only one of the two.
    static constexpr char Description[] =
        "SFTP only: private key (its text) for public key authentication, OpenSSH or PEM format: ed25519, "
        "ECDSA or RSA.\n"
        "        Tried before the password; give either private-key or private-key-file.\n"
        "        An RSA key logs in only where the server accepts SHA-1 RSA signatures (ssh-rsa).";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
    static constexpr bool Secret = true;
};

struct PrivateKeyFile
{
    static constexpr char ShortFlag = 'K';
    static constexpr char LongFlag[] = "private-key-file";
    // Its text says the file is read once at start, so a key file that changes during the run is
    // not picked up.
    static constexpr char Description[] =
        "SFTP only: path of a file holding the private key, read once at start; instead of private-key.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::String;
};

struct PrivateKeyPassphrase
{
    static constexpr char ShortFlag = 'W';
    static constexpr char LongFlag[] = "private-key-passphrase";
    // Any, like the other Secret credentials, and relevant only when the key text or file holds an
    // encrypted key.
    static constexpr char Description[] = "SFTP only: passphrase of the private key, when one protects it.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Any;
    static constexpr bool Secret = true;
};

// Boolean like the other switches; lower-case 'h' here, upper-case 'H' for HostKeyFingerprints.
struct Help
{
    static constexpr char ShortFlag = 'h';
    static constexpr char LongFlag[] = "help";
    static constexpr char Description[] = "Print help message.";
    static constexpr OptionRequirementEnum Requirement = OptionRequirementEnum::OptionalCliOptionalJson;
    static constexpr InputValueTypeEnum ValueType = InputValueTypeEnum::Boolean;
};
}  // namespace Ftp::QelConstants
