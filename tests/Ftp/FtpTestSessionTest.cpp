#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Ftp/FtpTestSession.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Networking/UrlComponents.h"
#include "QelLibrary/QelDomain/Seconds.h"
#include "QelLibrary/Serialization/XJsonError.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/RecordingOutputHandler.h"

using Ftp::FtpTestResult;
using Ftp::FtpTestSession;
using Ftp::FtpTestSessionPolicy;
using QelLibrary::QelLogger::LogLevelEnum;
using TestSupport::RecordingLogger;

namespace
{
class ScriptedPolicyFactory : public Ftp::IFtpTestSessionPolicyFactory
{
public:
    std::string CreateOrReturnHelpMessage(int, const char* const*,
                                          std::unique_ptr<FtpTestSessionPolicy>& policy) override
    {
        if (!help.empty())
        {
            return help;
        }
        if (!invalidInput.empty())
        {
            throw QelLibrary::IoHandler::XInvalidTestInputError(invalidInput);
        }
        policy = std::make_unique<FtpTestSessionPolicy>(
            QelLibrary::Networking::UrlComponents("kq-ftp", "host.example", "2121", "/f.bin"), true);
        policy->SetTestId("test-7");
        policy->SetUsername("alice");
        policy->SetPassword("s3cret");
        policy->SetDebugModeStatus(debug);
        policy->SetTestTimeout(QelLibrary::QelDomain::Seconds(timeoutSeconds));
        return "";
    }

    std::string help;
    std::string invalidInput;
    bool debug = false;
    int64_t timeoutSeconds = 30;
};

class RecordingClient : public Ftp::Clients::IFtpTestClient
{
public:
    void ExecuteTest(const FtpTestSessionPolicy&, const QelLibrary::QelDomain::Deadline& deadline,
                     FtpTestResult& result) override
    {
        seen = result;
        budgetMs = deadline.BudgetMs();
        result.SetError("some.key");
    }
    FtpTestResult seen;
    int64_t budgetMs = -1;
};

class ScriptedSerializer : public Ftp::IFtpTestResultSerializer
{
public:
    std::string SerializeToJson(const FtpTestResult& result) override
    {
        if (failure)
        {
            failure();
        }
        return "{\"error\":\"" + result.GetError() + "\"}";
    }
    std::function<void()> failure;
};

struct Fixture
{
    std::shared_ptr<ScriptedPolicyFactory> policies = std::make_shared<ScriptedPolicyFactory>();
    std::unique_ptr<RecordingClient> ownedClient = std::make_unique<RecordingClient>();
    std::unique_ptr<ScriptedSerializer> ownedSerializer = std::make_unique<ScriptedSerializer>();
    RecordingClient* client = ownedClient.get();
    ScriptedSerializer* serializer = ownedSerializer.get();
    std::shared_ptr<TestSupport::RecordingOutputHandler> stdoutHandler =
        std::make_shared<TestSupport::RecordingOutputHandler>();
    std::shared_ptr<RecordingLogger> logger = MakeLogger();
    FtpTestSession session{policies, std::move(ownedClient), std::move(ownedSerializer), stdoutHandler,
                           logger};

    static std::shared_ptr<RecordingLogger> MakeLogger()
    {
        auto logger = std::make_shared<RecordingLogger>();
        logger->SetLogLevelCutoff(LogLevelEnum::Info);  // as a fresh logger
        return logger;
    }
    int Run()
    {
        const char* argv[] = {"ftp_monitor", "-x"};
        return session.ExecuteTest(2, argv);
    }
};
}  // namespace

TEST(FtpTestSessionTest, RunsTheClientAndWritesItsResultEvenWhenTheTestFailed)
{
    Fixture f;
    EXPECT_EQ(f.Run(), 0);
    EXPECT_EQ(f.client->seen.GetTestId(), "test-7");
    EXPECT_EQ(f.client->seen.GetHostName(), "host.example");
    EXPECT_EQ(f.client->seen.GetPortNumber(), 2121);
    EXPECT_EQ(f.stdoutHandler->writes, std::vector<std::string>{"{\"error\":\"some.key\"}"});
    EXPECT_EQ(f.logger->GetLoggerId(), "test-7");
    EXPECT_EQ(f.logger->GetLogLevelCutoff(), LogLevelEnum::Info);
    // The proxy credentials are not given: an empty secret hides nothing and is no hint.
    EXPECT_EQ(f.logger->hints, (std::unordered_set<std::string>{"alice", "s3cret"}));
    EXPECT_TRUE(f.logger->entries.empty()) << "the test input is a debug entry";
}

// The session fixes the run's one deadline from the test timeout and hands it to the client.
TEST(FtpTestSessionTest, TheClientRunsWithinTheDeadlineOfTheTestTimeout)
{
    struct Case
    {
        int64_t timeoutSeconds;
        int64_t budgetMs;
    };
    for (const Case& c : {Case{7, 7000}, Case{0, QelLibrary::QelDomain::Deadline::kLongestBudgetMs}})
    {
        Fixture f;
        f.policies->timeoutSeconds = c.timeoutSeconds;
        EXPECT_EQ(f.Run(), 0);
        EXPECT_EQ(f.client->budgetMs, c.budgetMs) << c.timeoutSeconds;
    }
}

TEST(FtpTestSessionTest, DebugModeLowersTheCutOffAndEchoesTheInputWithoutSecrets)
{
    Fixture f;
    f.policies->debug = true;
    EXPECT_EQ(f.Run(), 0);
    EXPECT_EQ(f.logger->GetLogLevelCutoff(), LogLevelEnum::Debug);
    ASSERT_EQ(f.logger->entries.size(), 1u);
    EXPECT_EQ(f.logger->entries[0].level, LogLevelEnum::Debug);
    EXPECT_EQ(f.logger->entries[0].message.rfind("Test Input: Host: host.example, Port: 2121", 0), 0u);
    EXPECT_EQ(f.logger->entries[0].message.find("s3cret"), std::string::npos);
}

TEST(FtpTestSessionTest, HelpIsLoggedAndNothingElseHappens)
{
    Fixture f;
    f.policies->help = "usage text";
    EXPECT_EQ(f.Run(), 0);
    EXPECT_TRUE(f.stdoutHandler->writes.empty());
    ASSERT_EQ(f.logger->entries.size(), 1u);
    EXPECT_EQ(f.logger->entries[0].level, LogLevelEnum::Info);
    EXPECT_EQ(f.logger->entries[0].message, "usage text");
    EXPECT_EQ(f.client->seen.GetTestId(), "") << "the client did not run";
}

TEST(FtpTestSessionTest, InvalidInputAndOutputFailuresExitWithTheirStatusAndALogLine)
{
    struct Case
    {
        std::string name;
        std::function<void(Fixture&)> arrange;
        std::string logged;
        int exitStatus;
    };
    const std::vector<Case> cases = {
        {"invalid input", [](Fixture& f) { f.policies->invalidInput = "URL is required."; },
         "Invalid test input: URL is required.", 1},
        {"json error",
         [](Fixture& f)
         { f.serializer->failure = [] { throw QelLibrary::Serialization::XJsonError("json broke"); }; },
         "json broke", 1},
        // A document that was built but could not be written has a status of its own.
        {"output error",
         [](Fixture& f)
         { f.serializer->failure = [] { throw QelLibrary::IoHandler::XInputOutputError("stdout closed"); }; },
         "The result document could not be written. stdout closed", 2},
    };
    for (const Case& c : cases)
    {
        Fixture f;
        c.arrange(f);
        EXPECT_EQ(f.Run(), c.exitStatus) << c.name;
        EXPECT_TRUE(f.stdoutHandler->writes.empty()) << c.name;
        ASSERT_FALSE(f.logger->entries.empty()) << c.name;
        EXPECT_EQ(f.logger->entries.back().level, LogLevelEnum::Error) << c.name;
        EXPECT_NE(f.logger->entries.back().message.find(c.logged), std::string::npos)
            << c.name << ": " << f.logger->entries.back().message;
    }
}
