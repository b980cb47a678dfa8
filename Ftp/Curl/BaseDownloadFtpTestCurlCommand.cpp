#include "Ftp/Curl/BaseDownloadFtpTestCurlCommand.h"

#include <algorithm>
#include <limits>

#include "Ftp/Curl/CurlOperationFrame.h"
#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/FtpTestErrorKeys.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace Ftp::Curl
{
namespace
{
// Not the byte count: libcurl ends the transfer with a write error.
constexpr size_t kStopTransfer = 4294967295u;

// libcurl's default receive buffer (16 KiB) costs a callback and a system call per 16 KiB, which caps the
// throughput of large downloads well below what the network gives.
constexpr long kReceiveBufferBytes = 1024 * 1024;

// libcurl takes a download that delivered no byte on a reused connection for a connection that died and
// retries it; SFTP has no way to retry (only HTTP has), so libcurl ends such a download with "too many
// redirects", which SFTP can have for no other reason. The download itself was complete: the file is empty.
bool IsEmptySftpFileOnReusedConnection(FtpTestProtocol protocol, CURLcode code,
                                       const DownloadProgress& progress)
{
    return protocol == FtpTestProtocol::SFTP && code == CURLE_TOO_MANY_REDIRECTS &&
           progress.receivedBytes == 0;
}
}  // namespace

size_t DownloadDataProcessorCallback(char* /*data*/, size_t size, size_t count, void* progress)
{
    auto* download = static_cast<DownloadProgress*>(progress);
    if (download == nullptr)
    {
        return kStopTransfer;
    }
    const size_t length = size * count;
    download->receivedBytes += length;
    if (download->receivedBytes > download->maximumBytes)
    {
        download->limitExceeded = true;
        return kStopTransfer;
    }
    return length;
}

BaseDownloadFtpTestCurlCommand::BaseDownloadFtpTestCurlCommand(
    std::shared_ptr<IFtpTestCurlSession> curlSession)
    : m_session(std::move(curlSession))
{
    QelLibrary::EnsureNotNull(m_session, "BaseDownloadFtpTestCurlCommand: curlSession cannot be null.");
}

void BaseDownloadFtpTestCurlCommand::Execute(const FtpTestSessionPolicy& policy,
                                             const QelLibrary::QelDomain::Deadline& deadline,
                                             FtpTestResult& result)
{
    DownloadProgress progress;
    progress.maximumBytes = policy.GetMaxDownloadBytes();
    const TimedPerform perform = PerformTimed(
        *m_session,
        [&progress](IFtpTestCurlSession& session)
        {
            void* handle = session.GetRawHandle();
            CurlSetOption(handle, CURLOPT_NOBODY, CurlOptionToggle::Disabled);
            CurlSetOption(handle, CURLOPT_HEADER, CurlOptionToggle::Disabled);
            CurlSetOption(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
            CurlSetOption(handle, CURLOPT_WRITEFUNCTION, &DownloadDataProcessorCallback);
            SetCurlOptionDirectly(handle, CURLOPT_WRITEDATA, static_cast<void*>(&progress));
            // libcurl takes a signed size; any limit beyond it is no limit in practice.
            const uint64_t limit =
                std::min<uint64_t>(progress.maximumBytes, std::numeric_limits<curl_off_t>::max());
            CurlSetOption(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
        },
        deadline);
    result.SetDownloadDuration(perform.duration);
    result.SetDownloadSizeBytes(progress.receivedBytes);
    if (progress.limitExceeded)
    {
        result.SetError(FtpTestErrorKeys::DownloadFileSizeTooLargeError);
        result.AppendErrorDetails(GetCurlErrorDetails(CURLE_FILESIZE_EXCEEDED) + "; more than " +
                                  std::to_string(progress.maximumBytes) + " bytes received.");
        return;
    }
    if (IsEmptySftpFileOnReusedConnection(policy.GetProtocol(), perform.code, progress))
    {
        return;
    }
    RecordCurlFailure(FtpTestOperation::Download, policy.GetProtocol(), perform.code, *m_session, result);
}
}  // namespace Ftp::Curl
