/*
 * Runs one FTP test from the process arguments to the written result and returns the process exit
 * code. ExecuteTest builds the policy, configures the logger with the test's settings and secrets
 * before logging the input, fixes the run's deadline and lets the client fill a result, which
 * SerializeAndPostTestResults then writes to stdout. Only invalid test input is caught; any other
 * exception leaves ExecuteTest.
 */
#include "Ftp/FtpTestSession.h"

#include <sstream>
#include <string>
#include <unordered_set>

#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Process/MonitorProcess.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelLogger/StringFormat.h"
#include "QelLibrary/QelLogger/TestSessionLog.h"

namespace Ftp
{
namespace
{
using QelLibrary::XBrokenInvariantsError;
using QelLibrary::QelLogger::ConfigureForTest;
using QelLibrary::QelLogger::LogHelpText;
using QelLibrary::QelLogger::LogInvalidTestInput;
using QelLibrary::QelLogger::LogLevelEnum;
using QelLibrary::QelLogger::StringFormat;
using QelLibrary::QelLogger::WriteResultOrLogFailure;
}  // namespace

FtpTestSession::FtpTestSession(
    std::shared_ptr<IFtpTestSessionPolicyFactory> policyFactory,
    std::unique_ptr<Clients::IFtpTestClient> ftpTestClient,
    std::unique_ptr<IFtpTestResultSerializer> resultSerializer,
    std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandler> stdoutOutputHandler,
    std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
    : m_policyFactory(std::move(policyFactory)),
      m_ftpTestClient(std::move(ftpTestClient)),
      m_resultSerializer(std::move(resultSerializer)),
      m_stdoutOutputHandler(std::move(stdoutOutputHandler)),
      m_logger(std::move(logger))
{
    QelLibrary::EnsureNotNull(m_policyFactory, "Policy factory cannot be null.");
    QelLibrary::EnsureNotNull(m_ftpTestClient, "FTP test client cannot be null.");
    QelLibrary::EnsureNotNull(m_resultSerializer, "Result serializer cannot be null.");
    QelLibrary::EnsureNotNull(m_stdoutOutputHandler, "Stdout output handler cannot be null.");
    QelLibrary::EnsureNotNull(m_logger, "Logger cannot be null.");
}

int FtpTestSession::ExecuteTest(int argc, const char* const* argv)
{
    // Declared outside the try so that whatever the client recorded, errors included, reaches
    // serialization.
    FtpTestResult result;
    std::unique_ptr<FtpTestSessionPolicy> policy;
    try
    {
        // The policy factory either fills policy or returns help text; when help is logged, the
        // run ends with 0 and no result document.
        if (LogHelpText(*m_logger, m_policyFactory->CreateOrReturnHelpMessage(argc, argv, policy)))
        {
            return 0;
        }
        // Comes first so that every later log line, the input dump included, is written under the
        // test's ID, its debug setting and the secret values handed over below.
        ConfigureLogger(*policy);
        result.SetTestId(policy->GetTestId());
        result.SetHostName(policy->GetHostname());
        result.SetPortNumber(policy->GetPortNumber());
        // The one budget of the run: the connection step and every operation end by it.
        const auto deadline =
            QelLibrary::QelDomain::Deadline::FromTestTimeout(policy->GetTestTimeout().GetValue());
        // The process-wide run limit and the client share this same deadline.
        QelLibrary::Process::SetRunLimit(deadline);
        m_ftpTestClient->ExecuteTest(*policy, deadline, result);
    }
    catch (const QelLibrary::IoHandler::XInvalidTestInputError& error)
    {
        // Invalid input produces no result document; the exit code is whatever LogInvalidTestInput
        // returns.
        return LogInvalidTestInput(*m_logger, error);
    }
    return SerializeAndPostTestResults(result);
}

void FtpTestSession::ConfigureLogger(const FtpTestSessionPolicy& policy)
{
    // Passes each credential value, the private key's text and passphrase included, to the logger.
    ConfigureForTest(*m_logger, policy.GetTestId(), policy.IsDebugModeEnabled(),
                     {policy.GetUsername().Get(), policy.GetPassword().Get(), policy.GetProxyUsername().Get(),
                      policy.GetProxyPassword().Get(), policy.GetPrivateKey().GetText().Get(),
                      policy.GetPrivateKey().GetPassphrase().Get()});
    // The policy's stream operator itself hides credentials unless unsecured mode is on.
    m_logger->WriteLog(LogLevelEnum::Debug, StringFormat("Test Input: {}", policy));
}

int FtpTestSession::SerializeAndPostTestResults(const FtpTestResult& result)
{
    const auto writeDocument = [&](std::ostream& stream) { m_resultSerializer->WriteJson(result, stream); };
    // The serializer writes into the stream that the stdout handler supplies, and the exit code
    // comes from WriteResultOrLogFailure.
    return WriteResultOrLogFailure(*m_logger, [&] { m_stdoutOutputHandler->WriteOutputFrom(writeDocument); });
}
}  // namespace Ftp
