#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace Ftp
{
enum class FtpTestProtocol : int32_t
{
    None = 0,
    FTP = 1,
    FTPS = 2,
    SFTP = 3,
};

enum class FtpConnectionMode : int32_t
{
    None = 0,
    Active = 1,
    Passive = 2,
};

enum class FtpsSecurityMode : int32_t
{
    None = 0,
    Explicit = 1,
    Implicit = 2,
};

enum class FtpTestOperation : int32_t
{
    Connect = 0,
    Upload = 1,
    FileSize = 2,
    Download = 3,
    Delete = 4,
};

using FtpTestEnum = std::variant<FtpTestProtocol, FtpConnectionMode, FtpsSecurityMode, FtpTestOperation>;

// Display name of whichever enumeration value the variant holds; values outside the enumeration are named
// "Unknown <enumeration> value" so that a corrupted value still shows up readably in the log.
std::string FtpTestEnumToString(FtpTestEnum value);
}  // namespace Ftp
