/*
 * Shared steps of every curl command: timing one perform, turning a failed code into the result's
 * error key and details, and setting options with errors that throw.
 */
#include "Ftp/Curl/CurlOperationFrame.h"

#include <chrono>
#include <string>

#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/Curl/MapCurlStatusToTestStatusCode.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace Ftp::Curl
{
namespace
{
// A null handle or a rejected option throws, naming the option and libcurl's reason.
template <typename T>
void SetDirectly(void* handle, CURLoption option, T value)
{
    if (handle == nullptr)
    {
        throw QelLibrary::XInvalidOperationError("Failed to set curl option: null curl handle.");
    }
    const CURLcode code = curl_easy_setopt(handle, option, value);
    if (code != CURLE_OK)
    {
        throw QelLibrary::XInvalidOperationError("Failed to set curl option (" + CurlOptionToString(option) +
                                                 "): " + GetCurlErrorDetails(code));
    }
}
}  // namespace

TimedPerform PerformTimed(IFtpTestCurlSession& session, const IFtpTestCurlSession::SettingsApplier& settings,
                          const QelLibrary::QelDomain::Deadline& deadline)
{
    // A steady clock is used so wall-clock adjustments cannot distort the measured duration.
    const auto start = std::chrono::steady_clock::now();
    // The duration covers the settings reset and the whole perform, and is truncated to whole
    // milliseconds.
    const CURLcode code = session.ResetDefaultAndPerform(settings, deadline);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return {code, QelLibrary::QelDomain::Milliseconds(elapsed.count())};
}

void RecordCurlFailure(FtpTestOperation operation, FtpTestProtocol protocol, CURLcode code,
                       IFtpTestCurlSession& session, FtpTestResult& result)
{
    // A successful code leaves the result untouched.
    if (code == CURLE_OK)
    {
        return;
    }
    std::string key;
    std::string details;
    // The raw handle is passed along so the mapping can inspect the failed transfer.
    MapCurlStatusToTestStatusCode(operation, protocol, code, key, details, session.GetRawHandle());
    result.SetError(key);
    result.AppendErrorDetails(details);
}

// These overloads fix the value's type before it goes through curl_easy_setopt's variadic
// arguments.
void SetCurlOptionDirectly(void* handle, CURLoption option, long value)
{
    SetDirectly(handle, option, value);
}

void SetCurlOptionDirectly(void* handle, CURLoption option, const char* value)
{
    SetDirectly(handle, option, value);
}

void SetCurlOptionDirectly(void* handle, CURLoption option, void* value)
{
    SetDirectly(handle, option, value);
}
}  // namespace Ftp::Curl
