/*
 * Maps an SshTestResult onto the generic ProbeReport with fixed service and protocol names, the
 * policy's test id, host and port, the result's error, one named duration per phase, and the
 * command figures. Only the error details are masked, using the policy's username and password;
 * test id and host are given an empty secret list.
 */
#include "Ssh/SshProbeReport.h"

#include "QelLibrary/Reporting/ReportableText.h"
#include "QelLibrary/StringUtilities/NumberConversion.h"

namespace Ssh
{
namespace
{
using QelLibrary::Reporting::ProbeReport;
using QelLibrary::Reporting::ReportableText;

// The command figures describe a run that happened, as in the document: all absent without its duration.
void AddCommandFigures(ProbeReport& report, const SshTestResult& result)
{
    // With no command duration there was no run to describe, so neither output size nor exit
    // status is added.
    if (!result.GetCommandExecutionDuration())
    {
        return;
    }
    // An empty output adds no transfer entry at all rather than one of size zero.
    if (result.GetCommandResultSize() != 0)
    {
        report.transfers.push_back({"command_output", result.GetCommandResultSize()});
    }
    int64_t exitStatus = 0;
    // The exit status is set only when the text is non-empty and converts to a signed 64-bit
    // number; otherwise report.exitStatus is left as default-constructed.
    if (!result.GetCommandExecutionReturnCode().empty() &&
        QelLibrary::StringUtilities::ConvertToSigned64(result.GetCommandExecutionReturnCode(), exitStatus) ==
            QelLibrary::StringUtilities::NumberConversionStatus::Converted)
    {
        report.exitStatus = exitStatus;
    }
}
}  // namespace

ProbeReport MakeSshProbeReport(const SshTestResult& result, const SshTestSessionPolicy& policy)
{
    // The secrets are pointers to the policy's strings, which stay valid for the length of this
    // call.
    const auto secrets = QelLibrary::Reporting::SecretsToMask({&policy.GetUsername(), &policy.GetPassword()});
    ProbeReport report;
    report.service = "SSH";
    report.protocol = "ssh";
    report.testId = ReportableText(policy.GetTestId(), {});
    report.host = ReportableText(policy.GetHostName(), {});
    report.port = policy.GetPortNumber();
    report.errorKey = result.GetError();
    report.errorDetails = ReportableText(result.GetErrorDetails(), secrets);
    report.AddDuration("dns", result.GetDnsDuration());
    report.AddDuration("connect", result.GetConnectDuration());
    report.AddDuration("banner_exchange", result.GetBannerExchangeDuration());
    report.AddDuration("key_exchange", result.GetKeyExchangeDuration());
    report.AddDuration("service_request", result.GetServiceRequestExchangeDuration());
    report.AddDuration("authentication", result.GetAuthenticationDuration());
    report.AddDuration("command_execution", result.GetCommandExecutionDuration());
    AddCommandFigures(report, result);
    return report;
}
}  // namespace Ssh
