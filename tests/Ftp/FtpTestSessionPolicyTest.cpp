#include <gtest/gtest.h>

#include <sstream>

#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/ThrowsWithMessage.h"

using namespace Ftp;
using QelLibrary::XBrokenInvariantsError;
using QelLibrary::Networking::UrlComponents;
using QelLibrary::QelDomain::Seconds;

namespace
{
FtpTestSessionPolicy PolicyFor(const std::string& scheme, const std::string& port, bool passive = false)
{
    return FtpTestSessionPolicy(UrlComponents(scheme, "ftp.example.com", port, "/dir/file.bin"), passive);
}

std::string TextOf(const FtpTestSessionPolicy& policy)
{
    std::ostringstream text;
    text << policy;
    return text.str();
}
}  // namespace

TEST(FtpTestSessionPolicyTest, SchemeAndPortDecideProtocolModesAndPort)
{
    struct Row
    {
        std::string scheme;
        std::string port;
        bool passive;
        FtpTestProtocol protocol;
        FtpConnectionMode connectionMode;
        FtpsSecurityMode securityMode;
        uint16_t effectivePort;
    };
    const Row rows[] = {
        {"kq-ftp", "", false, FtpTestProtocol::FTP, FtpConnectionMode::Active, FtpsSecurityMode::None, 21},
        {"kq-ftp", "2121", true, FtpTestProtocol::FTP, FtpConnectionMode::Passive, FtpsSecurityMode::None,
         2121},
        {"kq-ftps", "", true, FtpTestProtocol::FTPS, FtpConnectionMode::Passive, FtpsSecurityMode::Explicit,
         21},
        {"kq-ftps", "990", false, FtpTestProtocol::FTPS, FtpConnectionMode::Active,
         FtpsSecurityMode::Implicit, 990},
        {"kq-ftps", "0990", true, FtpTestProtocol::FTPS, FtpConnectionMode::Passive,
         FtpsSecurityMode::Implicit, 990},
        {"kq-ftps", "21", false, FtpTestProtocol::FTPS, FtpConnectionMode::Active, FtpsSecurityMode::Explicit,
         21},
        {"kq-sftp", "", true, FtpTestProtocol::SFTP, FtpConnectionMode::None, FtpsSecurityMode::None, 22},
        {"kq-sftp", "2222", false, FtpTestProtocol::SFTP, FtpConnectionMode::None, FtpsSecurityMode::None,
         2222},
    };
    for (const Row& row : rows)
    {
        const FtpTestSessionPolicy policy = PolicyFor(row.scheme, row.port, row.passive);
        SCOPED_TRACE(row.scheme + " port " + row.port);
        EXPECT_EQ(policy.GetProtocol(), row.protocol);
        EXPECT_EQ(policy.GetFtpConnectionMode(), row.connectionMode);
        EXPECT_EQ(policy.GetFtpsSecurityMode(), row.securityMode);
        EXPECT_EQ(policy.GetPortNumber(), row.effectivePort);
        EXPECT_EQ(policy.GetHostname(), "ftp.example.com");
        EXPECT_EQ(policy.GetAbsoluteFilePath(), "/dir/file.bin");
    }
}

TEST(FtpTestSessionPolicyTest, RefusesUnknownSchemesMisused990AndMissingPath)
{
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XBrokenInvariantsError>([] { PolicyFor("KQ-FTP", ""); },
                                                                       "Unrecognized URL scheme: KQ-FTP"));
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XBrokenInvariantsError>([] { PolicyFor("ftp", "21"); },
                                                                       "Unrecognized URL scheme: ftp"));
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XBrokenInvariantsError>(
        [] { PolicyFor("kq-ftp", "990"); },
        "Port 990 is reserved for implicit FTPS. Unrecognized protocol: kq-ftp"));
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XBrokenInvariantsError>(
        [] { PolicyFor("kq-sftp", "990"); },
        "Port 990 is reserved for implicit FTPS. Unrecognized protocol: kq-sftp"));
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XBrokenInvariantsError>(
        [] { FtpTestSessionPolicy(UrlComponents("kq-ftp", "ftp.example.com", ""), false); },
        "URL must contain an absolute path for the FTP test session policy."));
}

TEST(FtpTestSessionPolicyTest, NewPolicyHoldsTheDefaults)
{
    const FtpTestSessionPolicy policy = PolicyFor("kq-ftp", "");
    EXPECT_EQ(policy.GetUsername().Get(), "anonymous");
    EXPECT_EQ(policy.GetPassword().Get().size(), 24u);
    EXPECT_NE(policy.GetPassword().Get().find('@'), std::string::npos);
    EXPECT_EQ(policy.GetTestTimeout(), Seconds(30));
    EXPECT_EQ(policy.GetMaxDownloadBytes(), 5000000u);
    EXPECT_EQ(policy.GetUploadSizeByteCount(), 10000u);
    EXPECT_FALSE(policy.GetFtpProxyUrl().IsConfigured());
    EXPECT_TRUE(policy.GetProxyBypassList().IsEmpty());
    EXPECT_EQ(policy.GetOperationsToPerform(),
              std::unordered_set<FtpTestOperation>{FtpTestOperation::Connect});
}

TEST(FtpTestSessionPolicyTest, OperationsAreASetAndTheTimeoutIsKeptAsGiven)
{
    FtpTestSessionPolicy policy = PolicyFor("kq-ftp", "");
    policy.AddOperationToPerform(FtpTestOperation::Upload);
    policy.AddOperationToPerform(FtpTestOperation::Upload);
    EXPECT_EQ(policy.GetOperationsToPerform().size(), 2u);

    policy.SetTestTimeout(Seconds(0));
    EXPECT_EQ(policy.GetTestTimeout(), Seconds(0)) << "no limit: the run's Deadline translates it";
    policy.SetTestTimeout(Seconds(5));
    EXPECT_EQ(policy.GetTestTimeout(), Seconds(5));
}

TEST(FtpTestSessionPolicyTest, RefusedProxyUrlKeepsThePreviousOne)
{
    FtpTestSessionPolicy policy = PolicyFor("kq-ftp", "");
    policy.SetProxyUrl("proxy.local:3128");
    EXPECT_THROW(policy.SetProxyUrl("socks5://other:1080"), XBrokenInvariantsError);
    EXPECT_EQ(policy.GetProxyUrl(), "proxy.local:3128");
    EXPECT_EQ(policy.GetFtpProxyUrl().GetEffectiveCurlUrl(), "http://proxy.local:3128");
}

TEST(FtpTestSessionPolicyTest, AssigningItsOwnBypassListKeepsIt)
{
    FtpTestSessionPolicy policy = PolicyFor("kq-ftp", "");
    policy.SetProxyBypassList(QelLibrary::Proxy::BypassList("*.lan;10.0.0.1"));
    policy.SetProxyBypassList(policy.GetProxyBypassList());
    EXPECT_EQ(policy.GetProxyBypassList().ToString(), "*.lan,10.0.0.1");
}

TEST(FtpTestSessionPolicyTest, TextFormInSecuredModeHidesEverySecret)
{
    FtpTestSessionPolicy policy = PolicyFor("kq-ftps", "", true);
    policy.SetTestId("ftps-test-7");
    policy.SetUsername("alice-user");
    policy.SetPassword("alice-pass");
    policy.SetProxyUrl("http://proxy-user:proxy-secret@proxy.local:3128");
    policy.SetProxyUsername("bob-user");
    policy.SetProxyPassword("bob-pass");
    policy.SetProxyBypassList(QelLibrary::Proxy::BypassList(" *.lan ; intranet,"));

    EXPECT_EQ(
        TextOf(policy),
        "Host: ftp.example.com, Port: 21, File Path: /dir/file.bin, Test ID: ftps-test-7, Timeout(s): 30, "
        "Unsecured Mode Enabled: 0 (Username, password, proxy username, and proxy password are hidden in "
        "secured mode), Proxy URL: http://proxy.local:3128, Proxy Bypass List: *.lan,intranet, "
        "Proxy Bypassed: 0, Max Download Bytes: 5000000, IPv6 Enabled: 0, Debug Mode Enabled: 0, "
        "SSL Errors Ignored: 0, FTP Test Protocol: FTPS, Connection Mode: Passive, FTPS Security Mode: "
        "Explicit, Operations to perform: {Connect,  }, Upload Size (Bytes): 10000");
}

TEST(FtpTestSessionPolicyTest, TextFormInUnsecuredModeShowsEverythingAsSupplied)
{
    FtpTestSessionPolicy policy = PolicyFor("kq-sftp", "2222");
    policy.SetUnsecuredModeStatus(true);
    policy.SetUsername("alice-user");
    policy.SetPassword("alice-pass");
    policy.SetProxyUrl("http://proxy-user:proxy-secret@proxy.local:3128");
    policy.SetProxyUsername("bob-user");
    policy.SetProxyPassword("bob-pass");
    policy.SetProxyBypassed(true);
    policy.SetTestTimeout(Seconds(0));
    policy.SetMaxDownloadBytes(12);
    policy.SetIpv6ModeStatus(true);
    policy.SetDebugModeStatus(true);
    policy.SetIgnoreSslErrors(true);
    policy.SetUploadSizeByteCount(0);

    EXPECT_EQ(
        TextOf(policy),
        "Host: ftp.example.com, Port: 2222, File Path: /dir/file.bin, Test ID: , Timeout(s): 0, "
        "Unsecured Mode Enabled: 1, Username: alice-user, Password: alice-pass, Proxy Username: bob-user, "
        "Proxy Password: bob-pass, Proxy URL: http://proxy-user:proxy-secret@proxy.local:3128, "
        "Proxy Bypass List: , Proxy Bypassed: 1, Max Download Bytes: 12, IPv6 Enabled: 1, "
        "Debug Mode Enabled: 1, SSL Errors Ignored: 1, FTP Test Protocol: SFTP, Connection Mode: None, "
        "FTPS Security Mode: None, Operations to perform: {Connect,  }, Upload Size (Bytes): 0");
}

TEST(FtpTestSessionPolicyTest, TextFormListsEveryOperationOnce)
{
    FtpTestSessionPolicy policy = PolicyFor("kq-ftp", "");
    policy.AddOperationToPerform(FtpTestOperation::Upload);
    const std::string text = TextOf(policy);
    const bool eitherOrder = text.find("{Connect, Upload,  }") != std::string::npos ||
                             text.find("{Upload, Connect,  }") != std::string::npos;
    EXPECT_TRUE(eitherOrder) << text;
}
