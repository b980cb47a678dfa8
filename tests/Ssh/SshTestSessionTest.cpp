/*
 * Drives SshTestSession::ExecuteTest through fakes of its policy factory, client, serializer,
 * output and logger. It checks which client calls happen and in what order, that the timed phases
 * share one deadline, how help, invalid input, failing phases and a missing result end, and what
 * is logged and written. The factory hands out a copy of the fixture's settings or, when scripted,
 * throws for invalid input or returns help text. The client records each call as a string and runs
 * the test's hooks on Connect and AuthenticateUser. It then gives back the result the test may
 * have altered, and the serializer echoes that result's id and error as the written document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "Ssh/SshTestSession.h"
#include "Ssh/XLibssh2Error.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/RecordingOutputHandler.h"

using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::QelDomain::Deadline;
using QelLibrary::QelLogger::LogLevelEnum;
using Ssh::SshTestSession;

namespace
{
class FakePolicyFactory : public Ssh::ISshTestSessionPolicyFactory
{
public:
    // Checks run in order: scripted invalid input throws before anything else, then non-empty help
    // is returned without touching `policy`, and only otherwise is a copy of `settings` handed
    // over with an empty return.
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

// Records the calls and the deadlines handed to them, and plays the phases' outcomes scripted by the test.
class ScriptedClient : public Ssh::ISshClient
{
public:
    void Connect(const std::string& hostName, uint16_t port, AddressFamilyEnum family,
                 const Deadline& deadline) override
    {
        calls.push_back("Connect " + hostName + ":" + std::to_string(port) + " family " +
                        std::to_string(static_cast<int>(family)));
        deadlines.push_back(deadline.GetTimePoint());
        if (connect)
        {
            connect();
        }
    }
    void UsePrivateKey(const QelLibrary::Crypto::PrivateKey& key) override
    {
        calls.push_back("UsePrivateKey " + std::string(key.IsGiven() ? key.GetAlgorithm() : "none"));
    }
    void AuthenticateUser(const std::string& username, const std::string& password,
                          const Deadline& deadline) override
    {
        calls.push_back("AuthenticateUser " + username + "/" + password);
        deadlines.push_back(deadline.GetTimePoint());
        if (authenticate)
        {
            authenticate();
        }
    }
    void ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes,
                         const Deadline& deadline) override
    {
        calls.push_back("ExecuteCommands " + commands + " max " + std::to_string(maxDownloadBytes));
        deadlines.push_back(deadline.GetTimePoint());
    }
    // Moves the result out, so a second call returns null; a test that resets `result` beforehand
    // makes even the first call return null.
    std::unique_ptr<Ssh::SshTestResult> GetResults() override { return std::move(result); }
    void ExpectHostKeys(const QelLibrary::Crypto::ExpectedHostKeys& expected) override
    {
        calls.push_back("ExpectHostKeys " + expected.ToString());
    }
    void SetTraceMaskFor(bool debug, bool unsecured) override
    {
        calls.push_back(std::string("SetTraceMaskFor ") + (debug ? "debug" : "-") +
                        (unsecured ? " unsecured" : " -"));
    }

    std::vector<std::string> calls;
    std::vector<Deadline::Clock::time_point> deadlines;
    std::function<void()> connect;
    std::function<void()> authenticate;
    std::unique_ptr<Ssh::SshTestResult> result = std::make_unique<Ssh::SshTestResult>();
};

class EchoSerializer : public Ssh::ISshTestResultSerializer
{
public:
    std::string SerializeToJson(const Ssh::SshTestResult& result) override
    {
        // Echoes the id and error, so a written document shows which result was serialized and
        // whether a phase set an error.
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
        // One argument, the program name, is enough because the fake factory ignores the command
        // line.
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
    // Declared after m_ownedClient so that it binds before Run moves the pointer away; it stays
    // valid while m_session owns the client.
    ScriptedClient& m_client = *m_ownedClient;
    std::shared_ptr<TestSupport::RecordingOutputHandler> m_output =
        std::make_shared<TestSupport::RecordingOutputHandler>();
    std::shared_ptr<TestSupport::RecordingLogger> m_logger = std::make_shared<TestSupport::RecordingLogger>();
    std::unique_ptr<SshTestSession> m_session;
};
}  // namespace

TEST_F(SshTestSessionTest, RunsThePhasesInOrderOnOneDeadline)
{
    m_policyFactory->settings.SetIpv6ModeStatus(true);
    // An expected host key makes ExpectHostKeys the second call, before Connect, and IPv6 mode
    // changes the family that Connect receives.
    m_policyFactory->settings.SetExpectedHostKeys(QelLibrary::Crypto::ExpectedHostKeys::Parse(
        "672301140d5e7d6b23c9e3576c8e5a65ce61455bf307ba8bcf6701f62ce21df4"));
    const auto before = Deadline::Clock::now();
    EXPECT_EQ(Run(), 0);
    const auto after = Deadline::Clock::now();
    const std::vector<std::string> expected{
        "SetTraceMaskFor - -",
        "ExpectHostKeys SHA256:ZyMBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziHfQ",
        "Connect server.example:2222 family 10",
        "UsePrivateKey none",
        "AuthenticateUser alice/s3cret",
        "ExecuteCommands echo hi\n max 100",
    };
    EXPECT_EQ(m_client.calls, expected);
    // Only Connect, AuthenticateUser and ExecuteCommands take a deadline, so three are recorded.
    ASSERT_EQ(m_client.deadlines.size(), 3u);
    // The 5 s timeout fixes one point in time, taken when the test starts; every phase gets that same point.
    EXPECT_GE(m_client.deadlines[0], before + std::chrono::seconds(5));
    EXPECT_LE(m_client.deadlines[0], after + std::chrono::seconds(5));
    EXPECT_EQ(m_client.deadlines[1], m_client.deadlines[0]);
    EXPECT_EQ(m_client.deadlines[2], m_client.deadlines[0]);
    // The error part is empty because no phase set one.
    EXPECT_EQ(m_output->writes, std::vector<std::string>{"document of test-7 error "});
}

TEST_F(SshTestSessionTest, ConfiguresTheLoggerBeforeTheTestAndEchoesTheInputMasked)
{
    m_policyFactory->settings.SetDebugModeStatus(true);
    EXPECT_EQ(Run(), 0);
    // The logger takes the test id and a Debug cutoff from the policy, and the credentials are
    // passed to it as hints. The echoed input line is marked sanitized, and the trace mask follows
    // the same debug flag.
    EXPECT_EQ(m_logger->GetLoggerId(), "test-7");
    EXPECT_EQ(m_logger->GetLogLevelCutoff(), LogLevelEnum::Debug);
    EXPECT_EQ(m_logger->hints, (std::unordered_set<std::string>{"alice", "s3cret"}));
    ASSERT_FALSE(m_logger->entries.empty());
    EXPECT_EQ(m_logger->entries[0].message, "Test Input: " + m_policyFactory->settings.ToString());
    EXPECT_TRUE(m_logger->entries[0].sanitized);
    EXPECT_EQ(m_client.calls[0], "SetTraceMaskFor debug -");
}

TEST_F(SshTestSessionTest, HelpIsLoggedAndNothingElseHappens)
{
    // Help ends the run with status 0: it is logged at Info, and neither the client nor the output
    // is used.
    m_policyFactory->help = "Usage: SSH QEL";
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Logged(LogLevelEnum::Info, "Usage: SSH QEL"));
    EXPECT_TRUE(m_client.calls.empty());
    EXPECT_TRUE(m_output->writes.empty());
}

TEST_F(SshTestSessionTest, InvalidInputEndsWithStatusOneAndNoDocument)
{
    // The factory's message is logged after a fixed prefix, the status is 1, and no document
    // follows.
    m_policyFactory->invalidInput = "url is required";
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Logged(LogLevelEnum::Error, "Invalid test input: url is required"));
    EXPECT_TRUE(m_output->writes.empty());
}

TEST_F(SshTestSessionTest, AFailingPhaseStopsTheTestButTheDocumentIsWritten)
{
    // The error is set on the result before throwing, so the written document carries what the
    // client recorded even though the exception ended the phases.
    m_client.connect = [this]
    {
        m_client.result->SetError("common.results.error.unknown-connect-failure");
        throw Ssh::XSshClientError("SshClient TCP connection error - refused");
    };
    EXPECT_EQ(Run(), 0);
    // The two calls are SetTraceMaskFor and Connect: with no expected host keys there is no
    // ExpectHostKeys call, and nothing after the failed connection runs.
    EXPECT_EQ(m_client.calls.size(), 2u);
    // A client error is logged at Info, and the run still ends with status 0 with the document
    // written.
    EXPECT_TRUE(Logged(LogLevelEnum::Info, "SshClient TCP connection error - refused"));
    EXPECT_EQ(m_output->writes, std::vector<std::string>{
                                    "document of test-7 error common.results.error.unknown-connect-failure"});
}

TEST_F(SshTestSessionTest, ABrokenInvariantDuringTheTestStillWritesTheDocument)
{
    // A broken invariant thrown inside a phase ends the same way as a client error: it is logged
    // at Info, the status is 0, and the document is written with the empty error the result
    // already had.
    m_client.authenticate = []
    { throw QelLibrary::XBrokenInvariantsError("Invalid timeout value provided to AuthenticateUser: 0"); };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Logged(LogLevelEnum::Info, "Invalid timeout value provided to AuthenticateUser: 0"));
    EXPECT_EQ(m_output->writes, std::vector<std::string>{"document of test-7 error "});
}

TEST_F(SshTestSessionTest, NoResultFromTheClientEndsWithStatusOne)
{
    // With no result to serialize, the run ends with status 1 and an Error entry instead of a
    // document.
    m_client.result.reset();
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Logged(LogLevelEnum::Error, "Failed to get test result."));
    EXPECT_TRUE(m_output->writes.empty());
}
