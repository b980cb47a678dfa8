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
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::QelDomain::Deadline;
using QelLibrary::QelLogger::LogLevelEnum;
using Ssh::SshTestSession;

namespace
{
struct LogEntry
{
    LogLevelEnum level;
    std::string message;
    bool sanitized;
};

class RecordingLogger : public QelLibrary::QelLogger::ILogger
{
public:
    void WriteLog(LogLevelEnum level, std::string_view message) override
    {
        entries.push_back({level, std::string(message), false});
    }
    void WriteSanitizedLog(LogLevelEnum level, std::string_view message) override
    {
        entries.push_back({level, std::string(message), true});
    }
    void SetSanitizationHints(const std::unordered_set<std::string>& newHints) override { hints = newHints; }
    void SetLogLevelCutoff(LogLevelEnum level) override { cutoff = level; }
    LogLevelEnum GetLogLevelCutoff() const override { return cutoff; }
    void SetLoggerId(std::string_view newId) override { id = newId; }
    const std::string& GetLoggerId() const override { return id; }

    std::vector<LogEntry> entries;
    std::unordered_set<std::string> hints;
    LogLevelEnum cutoff = LogLevelEnum::Info;
    std::string id;
};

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
    std::unique_ptr<Ssh::SshTestResult> GetResults() override { return std::move(result); }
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
        return "document of " + result.GetTestId() + " error " + result.GetError();
    }
};

class CapturingOutput : public QelLibrary::IoHandler::IStreamOutputHandler
{
public:
    void WriteOutput(const std::string& text) override { written += text; }
    std::string written;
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
        for (const LogEntry& entry : m_logger->entries)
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
    std::shared_ptr<CapturingOutput> m_output = std::make_shared<CapturingOutput>();
    std::shared_ptr<RecordingLogger> m_logger = std::make_shared<RecordingLogger>();
    std::unique_ptr<SshTestSession> m_session;
};
}  // namespace

TEST_F(SshTestSessionTest, RunsThePhasesInOrderOnOneDeadline)
{
    m_policyFactory->settings.SetIpv6ModeStatus(true);
    const auto before = Deadline::Clock::now();
    EXPECT_EQ(Run(), 0);
    const auto after = Deadline::Clock::now();
    const std::vector<std::string> expected{
        "SetTraceMaskFor - -",
        "Connect server.example:2222 family 10",
        "AuthenticateUser alice/s3cret",
        "ExecuteCommands echo hi\n max 100",
    };
    EXPECT_EQ(m_client.calls, expected);
    ASSERT_EQ(m_client.deadlines.size(), 3u);
    // The 5 s timeout fixes one point in time, taken when the test starts; every phase gets that same point.
    EXPECT_GE(m_client.deadlines[0], before + std::chrono::seconds(5));
    EXPECT_LE(m_client.deadlines[0], after + std::chrono::seconds(5));
    EXPECT_EQ(m_client.deadlines[1], m_client.deadlines[0]);
    EXPECT_EQ(m_client.deadlines[2], m_client.deadlines[0]);
    EXPECT_EQ(m_output->written, "document of test-7 error ");
}

TEST_F(SshTestSessionTest, ConfiguresTheLoggerBeforeTheTestAndEchoesTheInputMasked)
{
    m_policyFactory->settings.SetDebugModeStatus(true);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(m_logger->id, "test-7");
    EXPECT_EQ(m_logger->cutoff, LogLevelEnum::Debug);
    EXPECT_EQ(m_logger->hints, (std::unordered_set<std::string>{"alice", "s3cret"}));
    ASSERT_FALSE(m_logger->entries.empty());
    EXPECT_EQ(m_logger->entries[0].message, "Test Input: " + m_policyFactory->settings.ToString());
    EXPECT_TRUE(m_logger->entries[0].sanitized);
    EXPECT_EQ(m_client.calls[0], "SetTraceMaskFor debug -");
}

TEST_F(SshTestSessionTest, HelpIsLoggedAndNothingElseHappens)
{
    m_policyFactory->help = "Usage: SSH QEL";
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Logged(LogLevelEnum::Info, "Usage: SSH QEL"));
    EXPECT_TRUE(m_client.calls.empty());
    EXPECT_TRUE(m_output->written.empty());
}

TEST_F(SshTestSessionTest, InvalidInputEndsWithStatusOneAndNoDocument)
{
    m_policyFactory->invalidInput = "url is required";
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Logged(LogLevelEnum::Error, "Invalid test input: url is required"));
    EXPECT_TRUE(m_output->written.empty());
}

TEST_F(SshTestSessionTest, AFailingPhaseStopsTheTestButTheDocumentIsWritten)
{
    m_client.connect = [this]
    {
        m_client.result->SetError("common.results.error.unknown-connect-failure");
        throw Ssh::XSshClientError("SshClient TCP connection error - refused");
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(m_client.calls.size(), 2u);
    EXPECT_TRUE(Logged(LogLevelEnum::Info, "SshClient TCP connection error - refused"));
    EXPECT_EQ(m_output->written, "document of test-7 error common.results.error.unknown-connect-failure");
}

TEST_F(SshTestSessionTest, ABrokenInvariantDuringTheTestStillWritesTheDocument)
{
    m_client.authenticate = []
    { throw QelLibrary::XBrokenInvariantsError("Invalid timeout value provided to AuthenticateUser: 0"); };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Logged(LogLevelEnum::Info, "Invalid timeout value provided to AuthenticateUser: 0"));
    EXPECT_EQ(m_output->written, "document of test-7 error ");
}

TEST_F(SshTestSessionTest, NoResultFromTheClientEndsWithStatusOne)
{
    m_client.result.reset();
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Logged(LogLevelEnum::Error, "Failed to get test result."));
    EXPECT_TRUE(m_output->written.empty());
}

TEST(SshTestSessionConstructionTest, NamesTheMissingCollaborator)
{
    auto policyFactory = std::make_shared<FakePolicyFactory>();
    auto output = std::make_shared<CapturingOutput>();
    auto logger = std::make_shared<RecordingLogger>();
    using QelLibrary::XBrokenInvariantsError;
    using TestSupport::ThrowsWithMessage;
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&]
        {
            SshTestSession(nullptr, std::make_unique<ScriptedClient>(), std::make_unique<EchoSerializer>(),
                           output, logger);
        },
        "Policy factory cannot be null."));
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { SshTestSession(policyFactory, nullptr, std::make_unique<EchoSerializer>(), output, logger); },
        "SSH client cannot be null."));
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { SshTestSession(policyFactory, std::make_unique<ScriptedClient>(), nullptr, output, logger); },
        "Result serializer cannot be null."));
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&]
        {
            SshTestSession(policyFactory, std::make_unique<ScriptedClient>(),
                           std::make_unique<EchoSerializer>(), nullptr, logger);
        },
        "Stdout output handler cannot be null."));
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&]
        {
            SshTestSession(policyFactory, std::make_unique<ScriptedClient>(),
                           std::make_unique<EchoSerializer>(), output, nullptr);
        },
        "Logger cannot be null."));
}
