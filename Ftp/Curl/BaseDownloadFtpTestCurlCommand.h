#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Ftp/Curl/IFtpTestCurlSession.h"
#include "Ftp/IFtpTestCommand.h"

namespace Ftp::Curl
{
// Bytes received by one download and the limit they must stay within.
struct DownloadProgress
{
    uint64_t receivedBytes = 0;
    uint64_t maximumBytes = 0;
    bool limitExceeded = false;
};

// libcurl write callback: counts and drops the received bytes, and stops the transfer once more than
// the maximum arrived (libcurl can only refuse a size the server announced).
size_t DownloadDataProcessorCallback(char* data, size_t size, size_t count, void* progress);

// Retrieves the remote file, discarding its content, within the download byte limit.
class BaseDownloadFtpTestCurlCommand : public IFtpTestCommand
{
public:
    explicit BaseDownloadFtpTestCurlCommand(std::shared_ptr<IFtpTestCurlSession> curlSession);

    void Execute(const FtpTestSessionPolicy& policy, const QelLibrary::QelDomain::Deadline& deadline,
                 FtpTestResult& result) override;

private:
    std::shared_ptr<IFtpTestCurlSession> m_session;
};
}  // namespace Ftp::Curl
