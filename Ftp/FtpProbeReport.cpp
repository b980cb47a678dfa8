/*
 * Fills the monitoring ProbeReport from one FTP test result and its policy. Test id, host and port
 * come from the policy. The error key and details come from the result, with credentials masked.
 * There is one duration per phase, and a byte count for each transfer that ran. The service name
 * is upper case and the protocol is its lower-case copy, so FTPS yields "FTPS" and "ftps".
 */
#include "Ftp/FtpProbeReport.h"

#include <string>

#include "QelLibrary/Reporting/ReportableText.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"

namespace Ftp
{
namespace
{
using QelLibrary::Reporting::ProbeReport;
using QelLibrary::Reporting::ReportableText;

// The duration entry and the total both use this text, so they always refer to the same phase
// name.
const std::string LoginPhase = "login";

std::string ServiceName(FtpTestProtocol protocol)
{
    switch (protocol)
    {
        case FtpTestProtocol::FTPS:
            return "FTPS";
        case FtpTestProtocol::SFTP:
            return "SFTP";
        default:
            // None and any other value are reported as plain FTP.
            return "FTP";
    }
}

// A byte count belongs to its operation, as in the document: reported exactly when the operation ran.
void AddTransfer(ProbeReport& report, const std::string& operation,
                 const QelLibrary::QelDomain::Milliseconds& duration, uint64_t bytes)
{
    // A Milliseconds that tests false means the operation did not run, so its byte count is left
    // out even when it is zero.
    if (duration)
    {
        report.transfers.push_back({operation, bytes});
    }
}
}  // namespace

ProbeReport MakeFtpProbeReport(const FtpTestResult& result, const FtpTestSessionPolicy& policy)
{
    // Only the error details are masked with these four secrets; the test id and host are copied
    // unmasked.
    const auto secrets =
        QelLibrary::Reporting::SecretsToMask({&policy.GetUsername(), &policy.GetPassword(),
                                              &policy.GetProxyUsername(), &policy.GetProxyPassword()});
    ProbeReport report;
    report.service = ServiceName(policy.GetProtocol());
    report.protocol = QelLibrary::StringUtilities::ToLowerCopy(report.service);
    report.testId = ReportableText(policy.GetTestId(), {});
    report.host = ReportableText(policy.GetHostname(), {});
    report.port = policy.GetPortNumber();
    report.errorKey = result.GetError();
    report.errorDetails = ReportableText(result.GetErrorDetails(), secrets);
    report.AddDuration("dns", result.GetDnsDuration());
    report.AddDuration("connect", result.GetConnectDuration());
    report.AddDuration("ssl", result.GetSslDuration());
    report.AddDuration(LoginPhase, result.GetLoginDuration());
    report.AddDuration("upload", result.GetUploadDuration());
    report.AddDuration("file_size", result.GetFileSizeRetrievalDuration());
    report.AddDuration("download", result.GetDownloadDuration());
    report.AddDuration("delete", result.GetDeleteDuration());
    int64_t documentTotal = 0;
    for (const ProbeReport::PhaseDuration& duration : report.durations)
    {
        // The login phase is left out of the total. With entries dns 5, login 40 and upload 100,
        // the total is 105.
        documentTotal += duration.phase == LoginPhase ? 0 : duration.milliseconds;
    }
    report.documentTotalMilliseconds = documentTotal;
    AddTransfer(report, "upload", result.GetUploadDuration(), result.GetUploadSizeBytes());
    AddTransfer(report, "file_size", result.GetFileSizeRetrievalDuration(), result.GetFileSizeBytes());
    AddTransfer(report, "download", result.GetDownloadDuration(), result.GetDownloadSizeBytes());
    return report;
}
}  // namespace Ftp
