/*
 * Turns an FtpTestResult into the monitor result document, either as a returned string or written
 * straight to a stream. Both paths fill the metric object through the same FillMetricData, so they
 * carry the same members, and the result's error and details go beside it to the shared document
 * writers. Unset durations are left out entirely, byte counts appear only beside their operation's
 * duration, and a summed total duration is always written.
 */
#include "Ftp/FtpTestResultSerializer.h"

#include "Ftp/FtpTestResultKeys.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestOptions.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestResults.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/Serialization/MonitorResultDocument.h"

namespace Ftp
{
namespace
{
namespace CommonTestOptions = QelLibrary::QelDomain::DataKeys::CommonTestOptions;
namespace CommonTestResults = QelLibrary::QelDomain::DataKeys::CommonTestResults;
using QelLibrary::QelDomain::Milliseconds;
using QelLibrary::Serialization::IJsonWrapper;
using QelLibrary::Serialization::SetIfNotEmpty;

// Writes a measured duration and adds it to the total; an unset duration is neither read nor written.
void SetDuration(IJsonWrapper& object, const std::string& key, const Milliseconds& duration, int64_t& total)
{
    if (duration)
    {
        object.Set(key, duration.GetValue());
        total += duration.GetValue();
    }
}

// A byte count belongs to its operation and is written exactly when the operation's duration is.
void SetOperation(IJsonWrapper& object, const std::string& durationKey, const Milliseconds& duration,
                  const std::string& bytesKey, uint64_t bytes, int64_t& total)
{
    if (duration)
    {
        SetDuration(object, durationKey, duration, total);
        object.Set(bytesKey, bytes);
    }
}
// Writes the host key members only when an SFTP key was recorded and the certificate members only
// when a TLS certificate was; each certificate string is skipped when empty.
void SetServerIdentity(IJsonWrapper& data, const FtpTestResult& result)
{
    if (const auto& key = result.GetHostKey())
    {
        data.Set(FtpTestResultKeys::HostFingerprintHexEncoded, key->fingerprint.ToHex());
        data.Set(FtpTestResultKeys::HostKeyType, key->type);
    }
    if (const auto& certificate = result.GetTlsCertificate())
    {
        SetIfNotEmpty(data, FtpTestResultKeys::TlsCertificateNotAfter, certificate->notAfter);
        // Days left is tied to the expiry date, so it is written only when notAfter is, even when
        // daysLeft itself holds a value.
        if (!certificate->notAfter.empty())
        {
            data.Set(FtpTestResultKeys::TlsCertificateDaysLeftNumber, certificate->daysLeft);
        }
        SetIfNotEmpty(data, FtpTestResultKeys::TlsCertificateSubject, certificate->subject);
        SetIfNotEmpty(data, FtpTestResultKeys::TlsCertificateIssuer, certificate->issuer);
        SetIfNotEmpty(data, FtpTestResultKeys::TlsCertificateSha256FingerprintHexEncoded,
                      certificate->sha256Fingerprint);
        SetIfNotEmpty(data, FtpTestResultKeys::TlsCertificateVerifyResult, certificate->verifyResult);
        SetIfNotEmpty(data, FtpTestResultKeys::TlsVersion, certificate->tlsVersion);
        SetIfNotEmpty(data, FtpTestResultKeys::TlsCipher, certificate->tlsCipher);
    }
}
}  // namespace

FtpTestResultSerializer::FtpTestResultSerializer(
    std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> jsonWrapperFactory)
    : m_jsonWrapperFactory(std::move(jsonWrapperFactory))
{
    // Checked once here so that every method below can dereference the factory without checking it
    // again.
    QelLibrary::EnsureNotNull(m_jsonWrapperFactory, "Json wrapper factory cannot be null.");
}

std::string FtpTestResultSerializer::SerializeToJson(const FtpTestResult& result)
{
    // Builds the whole metric object in memory first, then hands it to the document writer.
    return QelLibrary::Serialization::SerializeMonitorResultDocument(
        *m_jsonWrapperFactory, CreateMetricData(result), result.GetError(), result.GetErrorDetails());
}

void FtpTestResultSerializer::WriteJson(const FtpTestResult& result, std::ostream& stream)
{
    // Passes a filler instead of a built object, so the metric members are written while the
    // document is streamed; FillMetricData being static lets the lambda capture only the result.
    QelLibrary::Serialization::WriteMonitorResultDocument(
        *m_jsonWrapperFactory, [&result](IJsonWrapper& metricData) { FillMetricData(metricData, result); },
        result.GetError(), result.GetErrorDetails(), stream);
}

FtpTestResultSerializer::JsonWrapper FtpTestResultSerializer::CreateMetricData(
    const FtpTestResult& result) const
{
    JsonWrapper data;
    // The factory fills the out-parameter; data is null until then.
    m_jsonWrapperFactory->Create(data);
    FillMetricData(*data, result);
    return data;
}

void FtpTestResultSerializer::FillMetricData(IJsonWrapper& data, const FtpTestResult& result)
{
    SetIfNotEmpty(data, CommonTestOptions::TestId, result.GetTestId());
    SetIfNotEmpty(data, CommonTestResults::HostName, result.GetHostName());
    SetIfNotEmpty(data, CommonTestResults::HostAddress, result.GetHostAddress());
    // Port 0 means the port was never set, since FtpTestResult starts at 0, so it is left out.
    if (result.GetPortNumber() != 0)
    {
        data.Set(CommonTestResults::HostAddressPort, static_cast<uint64_t>(result.GetPortNumber()));
    }

    // Worked example: DNS 10, connect 20, SSL 30, login 40, upload 50 and delete 5 give a total of
    // 115; login's 40 goes into notSummed and is discarded.
    int64_t total = 0;
    SetDuration(data, CommonTestResults::DnsDurationMs, result.GetDnsDuration(), total);
    SetDuration(data, CommonTestResults::ConnectDurationMs, result.GetConnectDuration(), total);
    SetDuration(data, CommonTestResults::SslDurationMs, result.GetSslDuration(), total);
    // Not part of the total: the total keeps the sum it has always been, so that stored thresholds hold.
    int64_t notSummed = 0;
    SetDuration(data, FtpTestResultKeys::LoginDurationMs, result.GetLoginDuration(), notSummed);
    SetIfNotEmpty(data, FtpTestResultKeys::AuthenticationMethod, result.GetAuthenticationMethod());
    SetOperation(data, FtpTestResultKeys::UploadDurationMs, result.GetUploadDuration(),
                 FtpTestResultKeys::UploadedBytesCount, result.GetUploadSizeBytes(), total);
    SetOperation(data, FtpTestResultKeys::GetFileSizeDurationMs, result.GetFileSizeRetrievalDuration(),
                 FtpTestResultKeys::FileSizeFromGetOperation, result.GetFileSizeBytes(), total);
    SetOperation(data, FtpTestResultKeys::DownloadDurationMs, result.GetDownloadDuration(),
                 FtpTestResultKeys::DownloadedBytesCount, result.GetDownloadSizeBytes(), total);
    SetDuration(data, FtpTestResultKeys::DeleteDurationMs, result.GetDeleteDuration(), total);
    // Written even when no step ran, as 0.
    data.Set(CommonTestResults::DurationMs, total);
    SetServerIdentity(data, result);
}
}  // namespace Ftp
