#include "Ftp/Curl/CurlOperationFrame.h"

#include <chrono>
#include <string>

#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/Curl/MapCurlStatusToTestStatusCode.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace Ftp::Curl
{
TimedPerform PerformTimed(IFtpTestCurlSession& session, const IFtpTestCurlSession::SettingsApplier& settings,
                          const QelLibrary::QelDomain::Deadline& deadline)
{
    const auto start = std::chrono::steady_clock::now();
    const CURLcode code = session.ResetDefaultAndPerform(settings, deadline);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return {code, QelLibrary::QelDomain::Milliseconds(elapsed.count())};
}

void RecordCurlFailure(FtpTestOperation operation, FtpTestProtocol protocol, CURLcode code,
                       IFtpTestCurlSession& session, FtpTestResult& result)
{
    if (code == CURLE_OK)
    {
        return;
    }
    std::string key;
    std::string details;
    MapCurlStatusToTestStatusCode(operation, protocol, code, key, details, session.GetRawHandle());
    result.SetError(key);
    result.AppendErrorDetails(details);
}

}  // namespace Ftp::Curl
