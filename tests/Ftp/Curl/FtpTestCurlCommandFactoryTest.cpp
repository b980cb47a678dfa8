/*
 * Tests that the curl command factory connects once, through an injected session-making function,
 * and hands out the matching command type for each operation. The fixture counts calls to that
 * function and can make it throw a connect error. Sessions are FakeCurlSession objects, so no
 * transfer is performed. Commands are told apart by dynamic_cast.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Ftp/Curl/BaseDeleteFtpTestCurlCommand.h"
#include "Ftp/Curl/BaseDownloadFtpTestCurlCommand.h"
#include "Ftp/Curl/BaseGetFileSizeFtpTestCurlCommand.h"
#include "Ftp/Curl/BaseUploadFtpTestCurlCommand.h"
#include "Ftp/Curl/FakeCurlSession.h"
#include "Ftp/Curl/FtpTestCurlCommandFactory.h"
#include "Ftp/XFtpConnectOperationError.h"
#include "QelLibrary/Networking/Ipv6ToIpv4FallbackDnsResolutionStrategy.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/UrlComponents.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/ThrowsWithMessage.h"

using Ftp::FtpTestOperation;
using Ftp::FtpTestResult;
using Ftp::FtpTestSessionPolicy;
using Ftp::Curl::FtpTestCurlCommandFactory;
using QelLibrary::Networking::Ipv6ToIpv4FallbackDnsResolutionStrategy;
using QelLibrary::Networking::LinuxNetworkingWrapper;

namespace
{
struct Fixture
{
    std::shared_ptr<LinuxNetworkingWrapper> wrapper = std::make_shared<LinuxNetworkingWrapper>();
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
    int sessionsCreated = 0;
    bool failConnect = false;
    // The last argument is the session-making function. It counts each call and, when failConnect
    // is set, throws instead of returning a session.
    FtpTestCurlCommandFactory factory{
        std::make_unique<Ipv6ToIpv4FallbackDnsResolutionStrategy>(wrapper), wrapper, logger,
        [this](const FtpTestSessionPolicy&, auto&, auto&, auto&, FtpTestResult&, auto)
        {
            ++sessionsCreated;
            if (failConnect)
            {
                throw Ftp::XFtpConnectOperationError("error=x, details=y");
            }
            return std::make_shared<FtpTests::FakeCurlSession>();
        }};
    FtpTestSessionPolicy policy{QelLibrary::Networking::UrlComponents("kq-ftp", "127.0.0.1", "21", "/f.bin"),
                                true};
    FtpTestResult result;
    QelLibrary::QelDomain::Deadline deadline = QelLibrary::QelDomain::Deadline::FromTestTimeout(30);
};

template <typename Command>
bool Holds(const std::unique_ptr<Ftp::IFtpTestCommand>& command)
{
    // True when the held command is a Command or derives from it; false for a null pointer.
    return dynamic_cast<Command*>(command.get()) != nullptr;
}
}  // namespace

TEST(FtpTestCurlCommandFactoryTest, ConnectsOnceAndHandsOutTheCommandOfEachOperation)
{
    Fixture f;
    std::unique_ptr<Ftp::IFtpTestCommand> command;
    // Connect only opens the session and hands out no command.
    f.factory.Create(FtpTestOperation::Connect, f.policy, f.deadline, f.result, command);
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(f.sessionsCreated, 1);

    f.factory.Create(FtpTestOperation::Upload, f.policy, f.deadline, f.result, command);
    EXPECT_TRUE(Holds<Ftp::Curl::BaseUploadFtpTestCurlCommand>(command));
    f.factory.Create(FtpTestOperation::FileSize, f.policy, f.deadline, f.result, command);
    EXPECT_TRUE(Holds<Ftp::Curl::BaseGetFileSizeFtpTestCurlCommand>(command));
    f.factory.Create(FtpTestOperation::Download, f.policy, f.deadline, f.result, command);
    EXPECT_TRUE(Holds<Ftp::Curl::BaseDownloadFtpTestCurlCommand>(command));
    f.factory.Create(FtpTestOperation::Delete, f.policy, f.deadline, f.result, command);
    EXPECT_TRUE(Holds<Ftp::Curl::BaseDeleteFtpTestCurlCommand>(command));
    EXPECT_EQ(f.sessionsCreated, 1) << "every command shares the one connection";

    // An enum value the factory does not handle must throw XBrokenInvariantsError. The check after
    // it shows the earlier command was reset before the throw.
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<QelLibrary::XBrokenInvariantsError>(
        [&] { f.factory.Create(static_cast<FtpTestOperation>(17), f.policy, f.deadline, f.result, command); },
        "Unsupported FTP test operation type."));
    EXPECT_EQ(command, nullptr) << "the previous command is released first";
}

TEST(FtpTestCurlCommandFactoryTest, FailedConnectionLeavesNoSessionBehind)
{
    Fixture f;
    f.failConnect = true;
    std::unique_ptr<Ftp::IFtpTestCommand> command;
    // A failed connect is not kept: the second Upload calls the session function again and throws
    // again, making two calls in all.
    EXPECT_THROW(f.factory.Create(FtpTestOperation::Upload, f.policy, f.deadline, f.result, command),
                 Ftp::XFtpConnectOperationError);
    EXPECT_THROW(f.factory.Create(FtpTestOperation::Upload, f.policy, f.deadline, f.result, command),
                 Ftp::XFtpConnectOperationError);
    EXPECT_EQ(f.sessionsCreated, 2);
}
