/*
 * Tests the FTP test client against scripted commands and a manual clock. The factory records each
 * operation it is asked to create and the budget each command has left when it executes. It also
 * advances the test clock by scripted amounts, so budget use is exact. The tests check the
 * client's fixed run order, that the first error stops the chain, and that a connect failure ends
 * the test without the completion line. They also check how a used-up total timeout is charged and
 * that a missing command throws.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ftp/Clients/FtpTestClient.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "Ftp/XFtpConnectOperationError.h"
#include "QelLibrary/Networking/UrlComponents.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"
#include "TestSupport/ManualClock.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/ThrowsWithMessage.h"

using Ftp::FtpTestOperation;
using Ftp::FtpTestResult;
using Ftp::FtpTestSessionPolicy;
using Ftp::Clients::FtpTestClient;
using QelLibrary::QelDomain::Deadline;
using TestSupport::ManualClock;
using TestSupport::RecordingLogger;

namespace
{
// One Execute call: the operation and the remaining deadline, in milliseconds, when it started.
struct Call
{
    FtpTestOperation operation;
    int64_t timeoutMs;
};

// Commands that record what they were asked and do what the test scripts for their operation.
class ScriptedCommandFactory : public Ftp::IFtpTestCommandFactory
{
public:
    struct Script
    {
        std::string error;                  // set in the result when not empty
        std::chrono::milliseconds busy{0};  // time the operation takes, on the test's clock
    };

    void Create(FtpTestOperation operation, const FtpTestSessionPolicy&,
                const QelLibrary::QelDomain::Deadline&, FtpTestResult& result,
                std::unique_ptr<Ftp::IFtpTestCommand>& command) override
    {
        // Only the first Create stands for the connection step, so its busy time is charged once;
        // later Creates take no clock time.
        if (created.empty())
        {
            ManualClock::Advance(connectBusy);
        }
        // Recorded before the failure checks, so a failed connect still lists the operation it was
        // made for.
        created.push_back(operation);
        if (failConnect)
        {
            result.SetError("connect.key");
            result.AppendErrorDetails("connect details");
            // The result is set before the throw, so the client's log line can quote both the
            // result's error and details and this exception's message.
            throw Ftp::XFtpConnectOperationError("error=connect.key, details=connect details");
        }
        if (produceNothing)
        {
            // A null command with no exception: the case the client must treat as a programming
            // fault.
            command.reset();
            return;
        }
        command = std::make_unique<Command>(*this, operation);
    }

    std::map<FtpTestOperation, Script> scripts;
    std::vector<FtpTestOperation> created;
    std::vector<Call> executed;
    bool failConnect = false;
    bool produceNothing = false;
    std::chrono::milliseconds connectBusy{0};  // time the connection step (the first Create) takes

private:
    class Command : public Ftp::IFtpTestCommand
    {
    public:
        Command(ScriptedCommandFactory& owner, FtpTestOperation operation)
            : m_owner(owner), m_operation(operation)
        {
        }
        void Execute(const FtpTestSessionPolicy&, const QelLibrary::QelDomain::Deadline& deadline,
                     FtpTestResult& result) override
        {
            // Records the remaining budget on entry, before this command's own busy time is spent.
            m_owner.executed.push_back({m_operation, deadline.RemainingMs()});
            // operator[] inserts a default Script for an operation without one, so an unscripted
            // operation succeeds and takes no time.
            const Script& script = m_owner.scripts[m_operation];
            // Advances the shared clock, so the next operation starts with a budget smaller by
            // exactly busy.
            ManualClock::Advance(script.busy);
            if (!script.error.empty())
            {
                result.SetError(script.error);
                result.AppendErrorDetails("details of " + script.error);
            }
        }

    private:
        ScriptedCommandFactory& m_owner;
        FtpTestOperation m_operation;
    };
};

// Builds a policy for one fixed local URL. Operations are added in the given order, which the
// client does not follow.
FtpTestSessionPolicy MakePolicy(std::vector<FtpTestOperation> operations)
{
    FtpTestSessionPolicy policy(QelLibrary::Networking::UrlComponents("kq-ftp", "127.0.0.1", "21", "/f.bin"),
                                true);
    for (const FtpTestOperation operation : operations)
    {
        policy.AddOperationToPerform(operation);
    }
    return policy;
}

struct Fixture
{
    ManualClock clock;
    std::shared_ptr<ScriptedCommandFactory> factory = std::make_shared<ScriptedCommandFactory>();
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    FtpTestClient client{factory, logger};
    FtpTestResult result;

    // Runs the client within a deadline of `timeoutSeconds` on the test's clock.
    void Run(const FtpTestSessionPolicy& policy, int64_t timeoutSeconds = 30)
    {
        // The deadline reads time from ManualClock::Now, so only scripted Advance calls use up the
        // budget; the default 30 s gives 30000 ms.
        client.ExecuteTest(policy, Deadline::FromTestTimeout(timeoutSeconds, &ManualClock::Now), result);
    }
};

// Exact-match search, used for lines whose position among the other log lines the test does not
// fix.
bool Logged(const RecordingLogger& logger, const std::string& message)
{
    for (const auto& entry : logger.entries)
    {
        if (entry.message == message)
        {
            return true;
        }
    }
    return false;
}
}  // namespace

// Requested as Delete, Download, Upload, but executed as Upload, Download, Delete. With no busy
// time, the first command sees close to the full 30000 ms, and each later one sees no more than
// the one before.
TEST(FtpTestClientTest, RunsRequestedOperationsInTheFixedOrderWithinTheBudget)
{
    Fixture f;
    const auto policy =
        MakePolicy({FtpTestOperation::Delete, FtpTestOperation::Download, FtpTestOperation::Upload});
    f.Run(policy);

    ASSERT_EQ(f.factory->executed.size(), 3u);
    EXPECT_EQ(f.factory->executed[0].operation, FtpTestOperation::Upload);
    EXPECT_EQ(f.factory->executed[1].operation, FtpTestOperation::Download);
    EXPECT_EQ(f.factory->executed[2].operation, FtpTestOperation::Delete);
    EXPECT_LE(f.factory->executed[0].timeoutMs, 30000);
    EXPECT_GT(f.factory->executed[0].timeoutMs, 29000);
    EXPECT_LE(f.factory->executed[1].timeoutMs, f.factory->executed[0].timeoutMs);
    EXPECT_GT(f.factory->executed[1].timeoutMs, 0);
    EXPECT_FALSE(f.result.HasError());
    EXPECT_EQ(f.logger->Messages(),
              (std::vector<std::string>{"Starting FTP test execution.", "Executing operation Upload.",
                                        "Executing operation Download.", "Executing operation Delete.",
                                        "Test execution completed."}));
}

TEST(FtpTestClientTest, FirstFailingOperationStopsTheChainAndIsLogged)
{
    Fixture f;
    // FileSize fails, so Download and Delete are never created. The chain stop is logged with the
    // result's error and details, and the completion line still comes last.
    f.factory->scripts[FtpTestOperation::FileSize].error = "size.key";
    f.Run(MakePolicy({FtpTestOperation::Upload, FtpTestOperation::FileSize, FtpTestOperation::Download,
                      FtpTestOperation::Delete}));

    EXPECT_EQ(f.factory->created,
              (std::vector<FtpTestOperation>{FtpTestOperation::Upload, FtpTestOperation::FileSize}));
    EXPECT_EQ(f.result.GetError(), "size.key");
    EXPECT_TRUE(Logged(*f.logger,
                       "Stopping operation chain at operation FileSize due to error=size.key, "
                       "details=details of size.key."));
    EXPECT_EQ(f.logger->entries.back().message, "Test execution completed.");
}

TEST(FtpTestClientTest, ConnectFailureEndsTheTestWithoutCompletionLine)
{
    Fixture f;
    // The connection is made inside the first Create, here for Download. The throw ends the test
    // before any Execute, and no "Test execution completed." follows.
    f.factory->failConnect = true;
    f.Run(MakePolicy({FtpTestOperation::Download, FtpTestOperation::Delete}));

    EXPECT_TRUE(f.factory->executed.empty());
    EXPECT_EQ(f.result.GetError(), "connect.key");
    EXPECT_EQ(f.logger->Messages(),
              (std::vector<std::string>{
                  "Starting FTP test execution.",
                  "Stopping test execution at operation Download due to connect failure. error=connect.key, "
                  "details=connect details. Reason: Ftp connect operation failed: error=connect.key, "
                  "details=connect details."}));
}

TEST(FtpTestClientTest, UsedUpBudgetWithARequestedOperationLeftIsAFailure)
{
    Fixture f;
    // The budget is 1 s, or 1000 ms. Upload starts with at most 1000 ms left and spends 1000 ms,
    // leaving 0. Delete is still requested, so the result becomes TooMuchTimeError, with details
    // naming Delete.
    f.factory->scripts[FtpTestOperation::Upload].busy = std::chrono::milliseconds(1000);
    f.Run(MakePolicy({FtpTestOperation::Upload, FtpTestOperation::Delete}), 1);

    ASSERT_EQ(f.factory->executed.size(), 1u);
    EXPECT_LE(f.factory->executed[0].timeoutMs, 1000);
    EXPECT_GT(f.factory->executed[0].timeoutMs, 900);
    EXPECT_EQ(f.result.GetError(), QelLibrary::QelDomain::DataKeys::CommonTestErrors::TooMuchTimeError);
    EXPECT_EQ(f.result.GetErrorDetails(),
              "Operation Delete was not run: the total test timeout of 1000 ms was used up.");
    EXPECT_TRUE(Logged(*f.logger,
                       "Stopping operation chain at operation Upload due to exceeding total test timeout "
                       "of 1000 ms."));
    EXPECT_EQ(f.logger->entries.back().message, "Test execution completed.");
}

// The test timeout bounds the whole run: what the connection step used is not available to the operations.
TEST(FtpTestClientTest, ConnectionTimeIsDeductedFromTheFirstOperation)
{
    Fixture f;
    // 400 ms spent on the first Create leaves Upload at most 1000 − 400 = 600 ms, and the run
    // still succeeds.
    f.factory->connectBusy = std::chrono::milliseconds(400);
    f.Run(MakePolicy({FtpTestOperation::Upload}), 1);

    ASSERT_EQ(f.factory->executed.size(), 1u);
    EXPECT_LE(f.factory->executed[0].timeoutMs, 600);
    EXPECT_GT(f.factory->executed[0].timeoutMs, 0);
    EXPECT_FALSE(f.result.HasError());
}

TEST(FtpTestClientTest, ConnectionStepThatUsedUpTheBudgetRunsNoOperation)
{
    Fixture f;
    // The connection uses the whole 1000 ms, so no Execute runs and the first requested operation,
    // Download, is named as not run. The completion line is still logged, unlike after a connect
    // failure.
    f.factory->connectBusy = std::chrono::milliseconds(1000);
    f.Run(MakePolicy({FtpTestOperation::Download, FtpTestOperation::Delete}), 1);

    EXPECT_TRUE(f.factory->executed.empty());
    EXPECT_EQ(f.result.GetError(), QelLibrary::QelDomain::DataKeys::CommonTestErrors::TooMuchTimeError);
    EXPECT_EQ(f.result.GetErrorDetails(),
              "Operation Download was not run: the total test timeout of 1000 ms was used up.");
    EXPECT_EQ(f.logger->entries.back().message, "Test execution completed.");
}

TEST(FtpTestClientTest, UsedUpBudgetAfterTheLastRequestedOperationKeepsTheSuccess)
{
    Fixture f;
    // Download uses the whole budget, but no requested operation is left, so the stop is logged
    // and the result keeps no error.
    f.factory->scripts[FtpTestOperation::Download].busy = std::chrono::milliseconds(1000);
    f.Run(MakePolicy({FtpTestOperation::Download}), 1);

    EXPECT_FALSE(f.result.HasError());
    EXPECT_TRUE(Logged(*f.logger,
                       "Stopping operation chain at operation Download due to exceeding total test "
                       "timeout of 1000 ms."));
}

TEST(FtpTestClientTest, MissingCommandIsAProgrammingFault)
{
    Fixture f;
    // Create returns a null command, and the client throws XInvalidOperationError naming the
    // operation.
    f.factory->produceNothing = true;
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<QelLibrary::XInvalidOperationError>(
        [&] { f.Run(MakePolicy({FtpTestOperation::FileSize})); },
        "Invalid operation: FtpTestClient: command creation failed for operation FileSize"));
}
