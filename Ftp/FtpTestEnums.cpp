/*
 * Names the values of the four FTP test enumerations for logging. The public function hands the
 * variant to the ToString overload for whichever enumeration it holds.
 */
#include "Ftp/FtpTestEnums.h"

namespace Ftp
{
namespace
{
std::string ToString(FtpTestProtocol value)
{
    switch (value)
    {
        case FtpTestProtocol::None:
            return "None";
        case FtpTestProtocol::FTP:
            return "FTP";
        case FtpTestProtocol::FTPS:
            return "FTPS";
        case FtpTestProtocol::SFTP:
            return "SFTP";
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an
    // out-of-range integer.
    return "Unknown FtpTestProtocol value";
}

std::string ToString(FtpConnectionMode value)
{
    switch (value)
    {
        case FtpConnectionMode::None:
            return "None";
        case FtpConnectionMode::Active:
            return "Active";
        case FtpConnectionMode::Passive:
            return "Passive";
    }
    return "Unknown FtpConnectionMode value";
}

std::string ToString(FtpsSecurityMode value)
{
    switch (value)
    {
        case FtpsSecurityMode::None:
            return "None";
        case FtpsSecurityMode::Explicit:
            return "Explicit";
        case FtpsSecurityMode::Implicit:
            return "Implicit";
    }
    return "Unknown FtpsSecurityMode value";
}

std::string ToString(FtpTestOperation value)
{
    switch (value)
    {
        case FtpTestOperation::Connect:
            return "Connect";
        case FtpTestOperation::Upload:
            return "Upload";
        case FtpTestOperation::FileSize:
            return "FileSize";
        case FtpTestOperation::Download:
            return "Download";
        case FtpTestOperation::Delete:
            return "Delete";
    }
    return "Unknown FtpTestOperation value";
}
}  // namespace

std::string FtpTestEnumToString(FtpTestEnum value)
{
    // The generic lambda is instantiated once per alternative, and each instance resolves to its
    // ToString overload at compile time. An alternative added to FtpTestEnum without a matching
    // overload here stops this from compiling.
    return std::visit([](auto held) { return ToString(held); }, value);
}
}  // namespace Ftp
