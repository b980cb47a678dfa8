/*
 * Runs one SSH test end to end. It parses the arguments into either a policy or help text,
 * configures logging, drives the client through connect, authentication and commands, and then
 * writes the client's result. Errors are sorted by type. Invalid input produces its own result and
 * return code. Client errors, and broken invariants once a policy exists, are logged at Info and
 * still lead to the normal result document. A broken invariant before any policy exists returns 1
 * with no document. After a handled client error, WriteResult still asks the same client for
 * whatever it recorded.
 */
#include "Ssh/SshTestSession.h"

#include <unordered_set>

#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Process/MonitorProcess.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelLogger/StringFormat.h"
#include "QelLibrary/QelLogger/TestSessionLog.h"
#include "QelLibrary/Reporting/ResultOutput.h"
#include "Ssh/SshProbeReport.h"
#include "Ssh/XSshClientError.h"

namespace Ssh
{
using QelLibrary::XBrokenInvariantsError;
using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::QelLogger::ConfigureForTest;
using QelLibrary::QelLogger::LogHelpText;
using QelLibrary::QelLogger::LogInvalidTestInput;
using QelLibrary::QelLogger::LogLevelEnum;
using QelLibrary::QelLogger::StringFormat;

SshTestSession::SshTestSession(
    std::shared_ptr<ISshTestSessionPolicyFactory> policyFactory, std::unique_ptr<ISshClient> sshClient,
    std::unique_ptr<ISshTestResultSerializer> resultSerializer,
    std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandler> stdoutOutputHandler,
    std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
    : m_policyFactory(std::move(policyFactory)),
      m_sshClient(std::move(sshClient)),
      m_resultSerializer(std::move(resultSerializer)),
      m_stdoutOutputHandler(std::move(stdoutOutputHandler)),
      m_logger(std::move(logger))
{
    QelLibrary::EnsureNotNull(m_policyFactory, "Policy factory cannot be null.");
    QelLibrary::EnsureNotNull(m_sshClient, "SSH client cannot be null.");
    QelLibrary::EnsureNotNull(m_resultSerializer, "Result serializer cannot be null.");
    QelLibrary::EnsureNotNull(m_stdoutOutputHandler, "Stdout output handler cannot be null.");
    QelLibrary::EnsureNotNull(m_logger, "Logger cannot be null.");
}

int SshTestSession::ExecuteTest(int argc, const char* const* argv)
{
    std::unique_ptr<SshTestSessionPolicy> policy;
    try
    {
        // When LogHelpText reports that help was shown, the run ends with 0 and the policy stays
        // unset.
        if (LogHelpText(*m_logger, m_policyFactory->CreateOrReturnHelpMessage(argc, argv, policy)))
        {
            return 0;
        }
        ConfigureLogger(*policy);
        RunPhases(*policy);
    }
    catch (const QelLibrary::IoHandler::XInvalidTestInputError& error)
    {
        LogInvalidTestInput(*m_logger, error);
        return QelLibrary::Reporting::WriteInvalidInputResult(*m_logger, *m_stdoutOutputHandler,
                                                              m_policyFactory->GetRequestedOutputFormat(),
                                                              "SSH", error.what());
    }
    catch (const XSshClientError& error)
    {
        // A client failure is an expected test outcome, so it is logged at Info. Control then
        // falls through to write the result with what the client recorded.
        m_logger->WriteLog(LogLevelEnum::Info, StringFormat("{}", error.what()));
    }
    catch (const XBrokenInvariantsError& error)
    {
        if (!policy)
        {
            // Without a policy there is no test identifier for a result document.
            m_logger->WriteLog(LogLevelEnum::Error, StringFormat("{}", error.what()));
            return 1;
        }
        // Once a policy exists, a broken invariant is treated like a client failure, and the
        // result is still written.
        m_logger->WriteLog(LogLevelEnum::Info, StringFormat("{}", error.what()));
    }
    // Reached after a full run, or after a client or invariant error has been logged.
    return WriteResult(*policy);
}

void SshTestSession::ConfigureLogger(const SshTestSessionPolicy& policy)
{
    // The user name, password, private key text and passphrase are passed to ConfigureForTest
    // before the first sanitized log, so they are known to the logger before the policy text is
    // written.
    ConfigureForTest(*m_logger, policy.GetTestId(), policy.IsDebugModeEnabled(),
                     {policy.GetUsername().Get(), policy.GetPassword().Get(),
                      policy.GetPrivateKey().GetText().Get(), policy.GetPrivateKey().GetPassphrase().Get()});
    // In unsecured mode the policy text contains credentials, hence the sanitized writer.
    m_logger->WriteSanitizedLog(LogLevelEnum::Debug, StringFormat("Test Input: {}", policy.ToString()));
}

void SshTestSession::RunPhases(const SshTestSessionPolicy& policy)
{
    // Tracing is set before any network step, so the connection itself is covered.
    m_sshClient->SetTraceMaskFor(policy.IsDebugModeEnabled(), policy.IsUnsecuredModeEnabled());
    // ExpectHostKeys is called only when a list was configured.
    if (policy.GetExpectedHostKeys().IsConfigured())
    {
        m_sshClient->ExpectHostKeys(policy.GetExpectedHostKeys());
    }
    const AddressFamilyEnum family =
        policy.IsIpv6Enabled() ? AddressFamilyEnum::Ipv6 : AddressFamilyEnum::Ipv4;
    // The same deadline bounds the process run limit and every client phase below.
    const auto deadline = QelLibrary::QelDomain::Deadline::FromTestTimeout(policy.GetTestTimeout());
    QelLibrary::Process::SetRunLimit(deadline);
    // If the timeout has already passed, no connection is attempted, and the result holds only
    // what the client has so far.
    if (deadline.IsExpired())
    {
        return;
    }
    m_sshClient->Connect(policy.GetHostName(), policy.GetPortNumber(), family, deadline);
    // The key is handed to the client before AuthenticateUser, which also receives the password,
    // so both credentials are in place when logging in.
    m_sshClient->UsePrivateKey(policy.GetPrivateKey());
    m_sshClient->AuthenticateUser(policy.GetUsername().Get(), policy.GetPassword().Get(), deadline);
    // Called even without time left: the client records a deadline passed before commands that were due.
    m_sshClient->ExecuteCommands(policy.GetCommands(), policy.GetMaxDownloadBytes(), deadline);
}

int SshTestSession::WriteResult(const SshTestSessionPolicy& policy)
{
    // GetResults hands over ownership. A null result leaves nothing to write, so the run fails
    // with 1.
    std::unique_ptr<SshTestResult> result = m_sshClient->GetResults();
    if (!result)
    {
        m_logger->WriteLog(LogLevelEnum::Error, "Failed to get test result.");
        return 1;
    }
    // The test ID comes from the policy, not the client, so it is set here before serialization.
    result->SetTestId(policy.GetTestId());
    // The captured output may be megabytes: it moves into the document, whose text goes out as it is
    // written instead of being built whole first.
    const auto writeDocument = [&](std::ostream& stream)
    { m_resultSerializer->WriteJson(std::move(*result), stream); };
    // Both callbacks capture by reference and run inside this call. writeDocument moves out of
    // *result, so a report built after it would see moved-from data.
    return QelLibrary::Reporting::WriteFormattedResult(
        *m_logger, *m_stdoutOutputHandler, policy.GetOutputSettings(),
        [&] { return MakeSshProbeReport(*result, policy); }, writeDocument);
}
}  // namespace Ssh
