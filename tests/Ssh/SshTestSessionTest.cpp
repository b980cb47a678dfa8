#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "Ssh/SshTestSession.h"
#include "Ssh/XLibssh2Error.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/RecordingOutputHandler.h"

using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::QelLogger::LogLevelEnum;
using Ssh::SshTestSession;

namespace
{
class FakePolicyFactory : public Ssh::ISshTestSessionPolicyFactory
{
public:
    std::string CreateOrReturnHelpMessage(int, const char* const*,
                                          std::unique_ptr<Ssh::SshTestSessionPolicy>& policy) override
    {
        if (!invalidInput.empty())
        {
            throw QelLibrary::IoHandler::XInvalidTestInputError(invalidInput);
        }
        if (!help.empty())
        {
            return help;
        }
        policy = std::make_unique<Ssh::SshTestSessionPolicy>(settings);
        return "";
    }

    Ssh::SshTestSessionPolicy settings;
    std::string help;
    std::string invalidInput;
};

// Records the calls and plays the phases' outcomes scripted by the test.
class ScriptedClient : public Ssh::ISshClient
{
public:
    int64_t Connect(const std::string& hostName, uint16_t port, AddressFamilyEnum family,
                    int64_t budgetMs) override
    {
        calls.push_back("Connect " + hostName + ":" + std::to_string(port) + " family " +
                        std::to_string(static_cast<int>(family)) + " budget " + std::to_string(budgetMs));
        return connect ? connect(budgetMs) : budgetMs - 100;
    }
    int64_t AuthenticateUser(const std::string& username, const std::string& password,
                             int64_t budgetMs) override
    {
        calls.push_back("AuthenticateUser " + username + "/" + password + " budget " +
                        std::to_string(budgetMs));
        return authenticate ? authenticate(budgetMs) : budgetMs - 10;
    }
    int64_t ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes, int64_t budgetMs) override
    {
        calls.push_back("ExecuteCommands " + commands + " max " + std::to_string(maxDownloadBytes) +
                        " budget " + std::to_string(budgetMs));
        return budgetMs;
    }
    std::unique_ptr<Ssh::SshTestResult> GetResults() override { return std::move(result); }
    void SetLoggingHints(bool debug, bool unsecured) override
    {
        calls.push_back(std::string("SetLoggingHints ") + (debug ? "debug" : "-") +
                        (unsecured ? " unsecured" : " -"));
    }

    std::vector<std::string> calls;
    std::function<int64_t(int64_t)> connect;
    std::function<int64_t(int64_t)> authenticate;
    std::unique_ptr<Ssh::SshTestResult> result = std::make_unique<Ssh::SshTestResult>();
};

class EchoSerializer : public Ssh::ISshTestResultSerializer
{
public:
    std::string SerializeToJson(const Ssh::SshTestResult& result) override
    {
        return "document of " + result.GetTestId() + " error " + result.GetError();
    }
};

class SshTestSessionTest : public ::testing::Test
{
protected:
    SshTestSessionTest()
    {
        m_policyFactory->settings.SetTestId("test-7");
        m_policyFactory->settings.SetHostName("server.example");
        m_policyFactory->settings.SetPortNumber(2222);
        m_policyFactory->settings.SetUsername("alice");
        m_policyFactory->settings.SetPassword("s3cret");
        m_policyFactory->settings.SetCommands("echo hi\n");
        m_policyFactory->settings.SetMaxDownloadBytes(100);
        m_policyFactory->settings.SetTestTimeout(5);
    }

    int Run()
    {
        // The session owns the client; it is kept so that the test can still look at the client afterwards.
        m_session = std::make_unique<SshTestSession>(m_policyFactory, std::move(m_ownedClient),
                                                     std::make_unique<EchoSerializer>(), m_output, m_logger);
        const char* const argv[] = {"ssh_monitor"};
        return m_session->ExecuteTest(1, argv);
    }

    bool Logged(LogLevelEnum level, const std::string& message) const
    {
        for (const TestSupport::RecordingLogger::Entry& entry : m_logger->entries)
        {
            if (entry.level == level && entry.message == message)
            {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<FakePolicyFactory> m_policyFactory = std::make_shared<FakePolicyFactory>();
    std::unique_ptr<ScriptedClient> m_ownedClient = std::make_unique<ScriptedClient>();
    ScriptedClient& m_client = *m_ownedClient;
    std::shared_ptr<TestSupport::RecordingOutputHandler> m_output =
        std::make_shared<TestSupport::RecordingOutputHandler>();
    std::shared_ptr<TestSupport::RecordingLogger> m_logger = std::make_shared<TestSupport::RecordingLogger>();
    std::unique_ptr<SshTestSession> m_session;
};
}  // namespace

TEST_F(SshTestSessionTest, RunsThePhasesInOrderWithTheBudgetHandedOn)
{
    m_policyFactory->settings.SetIpv6ModeStatus(true);
    EXPECT_EQ(Run(), 0);
    const std::vector<std::string> expected{
        "SetLoggingHints - -",
        "Connect server.example:2222 family 10 budget 5000",
        "AuthenticateUser alice/s3cret budget 4900",
        "ExecuteCommands echo hi\n max 100 budget 4890",
    };
    EXPECT_EQ(m_client.calls, expected);
    EXPECT_EQ(m_output->writes, std::vector<std::string>{"document of test-7 error "});
}

TEST_F(SshTestSessionTest, ConfiguresTheLoggerBeforeTheTestAndEchoesTheInputMasked)
{
    m_policyFactory->settings.SetDebugModeStatus(true);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(m_logger->GetLoggerId(), "test-7");
    EXPECT_EQ(m_logger->GetLogLevelCutoff(), LogLevelEnum::Debug);
    EXPECT_EQ(m_logger->hints, (std::unordered_set<std::string>{"alice", "s3cret"}));
    ASSERT_FALSE(m_logger->entries.empty());
    EXPECT_EQ(m_logger->entries[0].message, "Test Input: " + m_policyFactory->settings.ToString());
    EXPECT_TRUE(m_logger->entries[0].sanitized);
    EXPECT_EQ(m_client.calls[0], "SetLoggingHints debug -");
}

TEST_F(SshTestSessionTest, HelpIsLoggedAndNothingElseHappens)
{
    m_policyFactory->help = "Usage: SSH QEL";
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Logged(LogLevelEnum::Info, "Usage: SSH QEL"));
    EXPECT_TRUE(m_client.calls.empty());
    EXPECT_TRUE(m_output->writes.empty());
}

TEST_F(SshTestSessionTest, InvalidInputEndsWithStatusOneAndNoDocument)
{
    m_policyFactory->invalidInput = "url is required";
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Logged(LogLevelEnum::Error, "Invalid test input: url is required"));
    EXPECT_TRUE(m_output->writes.empty());
}

TEST_F(SshTestSessionTest, AFailingPhaseStopsTheTestButTheDocumentIsWritten)
{
    m_client.connect = [this](int64_t) -> int64_t
    {
        m_client.result->SetError("common.results.error.unknown-connect-failure");
        throw Ssh::XSshClientError("SshClient TCP connection error - refused");
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(m_client.calls.size(), 2u);
    EXPECT_TRUE(Logged(LogLevelEnum::Info, "SshClient TCP connection error - refused"));
    EXPECT_EQ(m_output->writes, std::vector<std::string>{
                                    "document of test-7 error common.results.error.unknown-connect-failure"});
}

TEST_F(SshTestSessionTest, ABrokenInvariantDuringTheTestStillWritesTheDocument)
{
    m_client.authenticate = [](int64_t) -> int64_t
    { throw QelLibrary::XBrokenInvariantsError("Invalid timeout value provided to AuthenticateUser: 0"); };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Logged(LogLevelEnum::Info, "Invalid timeout value provided to AuthenticateUser: 0"));
    EXPECT_EQ(m_output->writes, std::vector<std::string>{"document of test-7 error "});
}

TEST_F(SshTestSessionTest, CommandsAreStillDueWhenAuthenticationLeftNoTime)
{
    // The client records the exhausted budget; the session must not skip the phase silently.
    m_client.authenticate = [](int64_t) -> int64_t { return 0; };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(m_client.calls.back(), "ExecuteCommands echo hi\n max 100 budget 0");
}

TEST_F(SshTestSessionTest, NoResultFromTheClientEndsWithStatusOne)
{
    m_client.result.reset();
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Logged(LogLevelEnum::Error, "Failed to get test result."));
    EXPECT_TRUE(m_output->writes.empty());
}

TEST(SshTestSessionBudgetTest, EveryTimeoutBecomesABudgetThePhasesAccept)
{
    struct Case
    {
        int64_t seconds;
        int64_t budgetMs;
    };
    const Case cases[] = {
        {1, 1000},
        {30, 30000},
        {2147483, 2147483000},
        {2147484, 2147483647},
        {0, 2147483647},
        {9223372036854775807, 2147483647},
    };
    for (const Case& testCase : cases)
    {
        EXPECT_EQ(SshTestSession::TestBudgetMs(testCase.seconds), testCase.budgetMs) << testCase.seconds;
    }
}
