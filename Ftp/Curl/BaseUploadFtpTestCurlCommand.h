#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Ftp/Curl/IFtpTestCurlSession.h"
#include "Ftp/IFtpTestCommand.h"
#include "Ftp/IUploadDataGenerator.h"

namespace Ftp::Curl
{
// What the read callback has handed to libcurl of one upload.
struct UploadProgress
{
    IUploadDataGenerator* generator = nullptr;
    uint64_t totalBytes = 0;
    uint64_t handedOutBytes = 0;
};

// libcurl read callback: serves `totalBytes` of generated data, then signals the end of the data.
size_t UploadReadCallback(char* buffer, size_t size, size_t count, void* progress);

// Stores generated data of the configured size at the remote file path.
class BaseUploadFtpTestCurlCommand : public IFtpTestCommand
{
public:
    BaseUploadFtpTestCurlCommand(std::shared_ptr<IFtpTestCurlSession> curlSession,
                                 std::shared_ptr<IUploadDataGenerator> uploadDataGenerator);

    void Execute(const FtpTestSessionPolicy& policy, const QelLibrary::QelDomain::Deadline& deadline,
                 FtpTestResult& result) override;

private:
    std::shared_ptr<IFtpTestCurlSession> m_session;
    std::shared_ptr<IUploadDataGenerator> m_uploadDataGenerator;
};
}  // namespace Ftp::Curl
