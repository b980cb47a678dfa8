/*
 * Drives one test by walking the four operations in a fixed order, getting a command for each
 * requested one from the factory and executing it against the shared policy, deadline and result.
 * A connect failure thrown by the factory ends the run at once. Otherwise the chain stops at the
 * first error recorded in the result, or when the deadline has expired. In that case
 * StopForUsedUpBudget fails the result only if a requested operation was left unrun.
 */
#include "Ftp/Clients/FtpTestClient.h"

#include <array>
#include <string>

#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "Ftp/XFtpConnectOperationError.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"
#include "QelLibrary/QelLogger/StringFormat.h"

namespace Ftp::Clients
{
namespace
{
using QelLibrary::QelLogger::LogLevelEnum;
using QelLibrary::QelLogger::StringFormat;

// Operations always run in this order, whatever order the policy's set holds them in; an index
// into this array is what NextRequested continues from.
constexpr std::array<FtpTestOperation, 4> kOperationOrder = {
    FtpTestOperation::Upload, FtpTestOperation::FileSize, FtpTestOperation::Download,
    FtpTestOperation::Delete};

// An operation runs only if the policy's set of operations to perform contains it.
bool IsRequested(const FtpTestSessionPolicy& policy, FtpTestOperation operation)
{
    return policy.GetOperationsToPerform().count(operation) > 0;
}

// The first requested operation after `index` in the fixed order, if any.
const FtpTestOperation* NextRequested(const FtpTestSessionPolicy& policy, size_t index)
{
    // Example: with Upload and Download requested and index 0, FileSize is skipped and Download is
    // returned; from index 3 (Delete) the loop does not run and the result is null.
    for (size_t next = index + 1; next < kOperationOrder.size(); ++next)
    {
        if (IsRequested(policy, kOperationOrder[next]))
        {
            return &kOperationOrder[next];
        }
    }
    return nullptr;
}
}  // namespace

FtpTestClient::FtpTestClient(std::shared_ptr<IFtpTestCommandFactory> commandFactory,
                             std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
    : m_commandFactory(std::move(commandFactory)), m_logger(std::move(logger))
{
    // Both collaborators are dereferenced without further checks, so construction refuses null
    // ones.
    QelLibrary::EnsureNotNull(m_commandFactory, "FtpTestClient: commandFactory cannot be null.");
    QelLibrary::EnsureNotNull(m_logger, "FtpTestClient: logger cannot be null.");
}

void FtpTestClient::ExecuteTest(const FtpTestSessionPolicy& policy,
                                const QelLibrary::QelDomain::Deadline& deadline, FtpTestResult& result)
{
    m_logger->WriteLog(LogLevelEnum::Info, "Starting FTP test execution.");

    // The index is kept, not just the operation, because NextRequested needs the position to find
    // what a timeout leaves undone.
    for (size_t index = 0; index < kOperationOrder.size(); ++index)
    {
        const FtpTestOperation operation = kOperationOrder[index];
        if (!IsRequested(policy, operation))
        {
            continue;
        }
        const std::string name = FtpTestEnumToString(operation);
        std::unique_ptr<IFtpTestCommand> command;
        try
        {
            // The factory writes the command into `command`; it also receives the result, and the
            // connect-failure log below reads its error fields from there.
            m_commandFactory->Create(operation, policy, deadline, result, command);
        }
        catch (const XFtpConnectOperationError& error)
        {
            m_logger->WriteLog(LogLevelEnum::Error,
                               StringFormat("Stopping test execution at operation {} due to connect failure. "
                                            "error={}, details={}. Reason: {}.",
                                            name, result.GetError(), result.GetErrorDetails(), error.what()));
            // This return skips the completion log below, unlike every break.
            return;
        }
        // A factory that neither throws nor yields a command is a broken contract, not a test
        // failure, so it throws rather than recording an error.
        if (!command)
        {
            throw QelLibrary::XInvalidOperationError("FtpTestClient: command creation failed for operation " +
                                                     name);
        }
        // The connection step ran inside the first Create: its time is not available to the operation.
        if (deadline.IsExpired())
        {
            // The current operation itself is the one left unrun, so its address is passed and the
            // result gets the time error.
            StopForUsedUpBudget(name, deadline, &operation, result);
            break;
        }
        m_logger->WriteLog(LogLevelEnum::Info, StringFormat("Executing operation {}.", name));
        command->Execute(policy, deadline, result);
        // Any error a command records ends the chain, so later operations such as Delete after a
        // failed Download never run.
        if (result.HasError())
        {
            m_logger->WriteLog(
                LogLevelEnum::Error,
                StringFormat("Stopping operation chain at operation {} due to error={}, details={}.", name,
                             result.GetError(), result.GetErrorDetails()));
            break;
        }
        if (deadline.IsExpired())
        {
            // The operation just finished, so the undone one is the next requested; after the last
            // requested operation this is null and no error is set, leaving a finished test a
            // success.
            StopForUsedUpBudget(name, deadline, NextRequested(policy, index), result);
            break;
        }
    }
    m_logger->WriteLog(LogLevelEnum::Info, "Test execution completed.");
}

void FtpTestClient::StopForUsedUpBudget(const std::string& operationName,
                                        const QelLibrary::QelDomain::Deadline& deadline,
                                        const FtpTestOperation* notRun, FtpTestResult& result) const
{
    // The budget appears in the log in every case, and in the error details when an operation was
    // left unrun.
    const int64_t budget = deadline.BudgetMs();
    m_logger->WriteLog(LogLevelEnum::Error,
                       StringFormat("Stopping operation chain at operation {} due to exceeding total test "
                                    "timeout of {} ms.",
                                    operationName, budget));
    // A requested operation that never ran must not let the test pass as a success.
    if (notRun != nullptr)
    {
        // Sets the common timeout error and appends details naming the unrun operation.
        result.SetError(QelLibrary::QelDomain::DataKeys::CommonTestErrors::TooMuchTimeError);
        result.AppendErrorDetails(
            StringFormat("Operation {} was not run: the total test timeout of {} ms "
                         "was used up.",
                         FtpTestEnumToString(*notRun), budget));
    }
}
}  // namespace Ftp::Clients
