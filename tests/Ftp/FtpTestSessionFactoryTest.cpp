/*
 * Tests the FTP session factory. A session it creates uses the policy factory and logger it was
 * given. Each Create call builds a new session, while the provider keeps handing out one shared
 * factory.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Ftp/FtpQelFactoryProvider.h"
#include "Ftp/FtpTestSessionFactory.h"
#include "QelLibrary/IoHandler/StreamOutputHandlerFactory.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"
#include "TestSupport/RecordingLogger.h"

using Ftp::FtpTestSessionFactory;

namespace
{
class NoPolicies : public Ftp::IFtpTestSessionPolicyFactory
{
public:
    // Ignores its arguments and never fills the policy handle. It only returns a non-empty text,
    // which the session treats as help: ExecuteTest returns 0 and logs exactly that text once.
    std::string CreateOrReturnHelpMessage(int, const char* const*,
                                          std::unique_ptr<Ftp::FtpTestSessionPolicy>&) override
    {
        return "help";
    }
};
}  // namespace

TEST(FtpTestSessionFactoryTest, CreatedSessionIsWiredToTheGivenCollaborators)
{
    auto policies = std::make_shared<NoPolicies>();
    auto json = std::make_shared<QelLibrary::Serialization::NlohmannJsonWrapperFactory>();
    auto output = std::make_shared<QelLibrary::IoHandler::StreamOutputHandlerFactory>();
    auto logger = std::make_shared<TestSupport::RecordingLogger>();
    std::unique_ptr<Ftp::IFtpTestSession> session;
    FtpTestSessionFactory(policies, json, output, logger).Create(session);
    const char* argv[] = {"ftp_monitor", "-h"};
    EXPECT_EQ(session->ExecuteTest(2, argv), 0);
    ASSERT_EQ(logger->entries.size(), 1u);
    EXPECT_EQ(logger->entries[0].message, "help");
}

TEST(FtpTestSessionFactoryTest, EveryCallAssemblesANewSession)
{
    Ftp::FtpQelFactoryProvider provider;
    const std::shared_ptr<Ftp::IFtpTestSessionFactory> factory = provider.GetFtpTestSessionFactory();
    std::unique_ptr<Ftp::IFtpTestSession> first;
    std::unique_ptr<Ftp::IFtpTestSession> second;
    factory->Create(first);
    factory->Create(second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    // Comparing the shared pointers shows that a second GetFtpTestSessionFactory call returns the
    // same factory object, even though its sessions differ.
    EXPECT_EQ(provider.GetFtpTestSessionFactory(), factory) << "the provider keeps one factory";
}
