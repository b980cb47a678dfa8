/*
 * Turns an SshTestResult into the metric part of a monitor result document, either as one whole
 * string or streamed onto an output stream. Both paths go through FillMetricData, which writes a
 * member only when the result holds a value: empty strings, a zero port or size, and unset
 * durations leave the member out. Command members depend on a recorded command duration, and the
 * textual return code is parsed into a signed 64-bit number, with XJsonError thrown when that
 * fails. SerializeToJson reads the command output through GetCommandExecutionResult on a const
 * result, while WriteJson gets it from TakeCommandExecutionResult on the result it received by
 * rvalue.
 */
#include "Ssh/SshTestResultSerializer.h"

#include "QelLibrary/QelDomain/DataKeys/CommonTestOptions.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestResults.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/Serialization/IJsonWrapper.h"
#include "QelLibrary/Serialization/MonitorResultDocument.h"
#include "QelLibrary/Serialization/XJsonError.h"
#include "QelLibrary/StringUtilities/NumberConversion.h"
#include "Ssh/SshTestResultKeys.h"

namespace Ssh
{
namespace
{
using QelLibrary::QelDomain::Milliseconds;
using QelLibrary::Serialization::IJsonWrapper;
using QelLibrary::Serialization::SetIfNotEmpty;
using QelLibrary::Serialization::XJsonError;
namespace CommonTestOptions = QelLibrary::QelDomain::DataKeys::CommonTestOptions;
namespace CommonTestResults = QelLibrary::QelDomain::DataKeys::CommonTestResults;

// An unset duration is never read: it simply leaves its member out.
void SetIfMeasured(IJsonWrapper& json, const std::string& key, const Milliseconds& duration)
{
    if (duration)
    {
        json.Set(key, duration.GetValue());
    }
}

// Only the Converted status yields a number. OutOfRange gets its own message and every other
// status falls to the default throw, so the caller gets either a value or an XJsonError that
// quotes the text.
int64_t ParseReturnCode(const std::string& returnCode)
{
    using QelLibrary::StringUtilities::NumberConversionStatus;
    // Zero-initialized so the variable is defined before the conversion writes it.
    int64_t value = 0;
    switch (QelLibrary::StringUtilities::ConvertToSigned64(returnCode, value))
    {
        case NumberConversionStatus::Converted:
            return value;
        case NumberConversionStatus::OutOfRange:
            throw XJsonError("Command execution return code out of range: " + returnCode);
        default:
            throw XJsonError("Invalid command execution return code: " + returnCode);
    }
}

// The command members describe a run that happened; without its duration they are all left out.
void SetCommandExecutionMembers(IJsonWrapper& json, const SshTestResult& result, std::string commandOutput)
{
    if (!result.GetCommandExecutionDuration())
    {
        return;
    }
    json.Set(SshTestResultKeys::CommandExecutionMs, result.GetCommandExecutionDuration().GetValue());
    // An empty return code means none was recorded and the member is skipped. A non-empty code
    // must parse, so unparseable text fails the whole serialization instead of being dropped.
    if (!result.GetCommandExecutionReturnCode().empty())
    {
        json.Set(SshTestResultKeys::CommandExecutionReturnCodeNumber,
                 ParseReturnCode(result.GetCommandExecutionReturnCode()));
    }
    // Zero is omitted like an absent size, so in the document a size of 0 cannot be told apart
    // from no size.
    if (result.GetCommandResultSize() != 0)
    {
        json.Set(SshTestResultKeys::CommandResultSizeNumber, result.GetCommandResultSize());
    }
    // Moved rather than copied, since the captured output can be large.
    SetIfNotEmpty(json, SshTestResultKeys::CommandExecutionResult, std::move(commandOutput));
}
}  // namespace

// The factory is shared with its creator. A null factory is refused here, so the later calls can
// dereference it without checking.
SshTestResultSerializer::SshTestResultSerializer(
    std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> jsonWrapperFactory)
    : m_jsonWrapperFactory(std::move(jsonWrapperFactory))
{
    QelLibrary::EnsureNotNull(m_jsonWrapperFactory, "Json wrapper factory cannot be null.");
}

// Builds the filled metric object first, then passes it together with the error fields to
// SerializeMonitorResultDocument. The result is not changed, as its const reference requires.
std::string SshTestResultSerializer::SerializeToJson(const SshTestResult& result)
{
    return QelLibrary::Serialization::SerializeMonitorResultDocument(
        *m_jsonWrapperFactory, CreateMetricJson(result), result.GetError(), result.GetErrorDetails());
}

// The error arguments are evaluated before the call, so they are read before the lambda takes the
// command output. The lambda captures result by reference and runs inside
// WriteMonitorResultDocument, which fills the metric data while the document is streamed.
void SshTestResultSerializer::WriteJson(SshTestResult&& result, std::ostream& stream)
{
    QelLibrary::Serialization::WriteMonitorResultDocument(
        *m_jsonWrapperFactory,
        [&result](IJsonWrapper& metricData)
        { FillMetricData(metricData, result, result.TakeCommandExecutionResult()); },
        result.GetError(), result.GetErrorDetails(), stream);
}

// Creates a fresh wrapper for each call through the factory's out-parameter and fills it. The
// method is const because it only uses the factory.
std::shared_ptr<IJsonWrapper> SshTestResultSerializer::CreateMetricJson(const SshTestResult& result) const
{
    std::shared_ptr<IJsonWrapper> json;
    m_jsonWrapperFactory->Create(json);
    FillMetricData(*json, result, result.GetCommandExecutionResult());
    return json;
}

// Static and stateless. The Set calls run in a fixed sequence: target fields first, then the phase
// timings, host key and login method, and the command data last.
void SshTestResultSerializer::FillMetricData(IJsonWrapper& json, const SshTestResult& result,
                                             std::string commandOutput)
{
    SetIfNotEmpty(json, CommonTestOptions::TestId, result.GetTestId());
    SetIfNotEmpty(json, CommonTestResults::HostName, result.GetHostName());
    // Port 0 is treated as not recorded and left out. Any other port is cast to uint64_t for the
    // JSON setter.
    if (result.GetPortNumber() != 0)
    {
        json.Set(CommonTestResults::HostAddressPort, static_cast<uint64_t>(result.GetPortNumber()));
    }
    SetIfNotEmpty(json, CommonTestResults::HostAddress, result.GetHostAddress());
    SetIfMeasured(json, CommonTestResults::DnsDurationMs, result.GetDnsDuration());
    SetIfMeasured(json, CommonTestResults::ConnectDurationMs, result.GetConnectDuration());
    SetIfMeasured(json, SshTestResultKeys::BannerExchangeMs, result.GetBannerExchangeDuration());
    SetIfMeasured(json, SshTestResultKeys::KeyExchangeMs, result.GetKeyExchangeDuration());
    SetIfMeasured(json, SshTestResultKeys::ServiceRequestExchangeMs,
                  result.GetServiceRequestExchangeDuration());
    SetIfMeasured(json, SshTestResultKeys::AuthenticationMs, result.GetAuthenticationDuration());
    SetIfNotEmpty(json, SshTestResultKeys::HostFingerprintHexEncoded, result.GetHostFingerprint());
    SetIfNotEmpty(json, SshTestResultKeys::HostKeyType, result.GetHostKeyType());
    SetIfNotEmpty(json, SshTestResultKeys::AuthenticationMethod, result.GetAuthenticationMethod());
    SetCommandExecutionMembers(json, result, std::move(commandOutput));
}
}  // namespace Ssh
