#include <gtest/gtest.h>

#include "Ftp/FtpTestEnums.h"

using namespace Ftp;

TEST(FtpTestEnumToStringTest, DisplayNamesAndUnknownValues)
{
    const std::pair<FtpTestEnum, std::string> rows[] = {
        {FtpTestProtocol::None, "None"},
        {FtpTestProtocol::FTPS, "FTPS"},
        {FtpTestProtocol::SFTP, "SFTP"},
        {static_cast<FtpTestProtocol>(4), "Unknown FtpTestProtocol value"},
        {FtpConnectionMode::Active, "Active"},
        {FtpConnectionMode::Passive, "Passive"},
        {static_cast<FtpConnectionMode>(-1), "Unknown FtpConnectionMode value"},
        {FtpsSecurityMode::Explicit, "Explicit"},
        {FtpsSecurityMode::Implicit, "Implicit"},
        {static_cast<FtpsSecurityMode>(3), "Unknown FtpsSecurityMode value"},
        {FtpTestOperation::Connect, "Connect"},
        {FtpTestOperation::FileSize, "FileSize"},
        {FtpTestOperation::Delete, "Delete"},
        {static_cast<FtpTestOperation>(5), "Unknown FtpTestOperation value"},
    };
    for (const auto& [value, name] : rows)
    {
        EXPECT_EQ(FtpTestEnumToString(value), name);
    }
}
