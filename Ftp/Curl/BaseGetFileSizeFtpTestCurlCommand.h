#pragma once

#include <memory>

#include "Ftp/Curl/IFtpTestCurlSession.h"
#include "Ftp/IFtpTestCommand.h"

namespace Ftp::Curl
{
// Asks the server for the size of the remote file without transferring it.
class BaseGetFileSizeFtpTestCurlCommand : public IFtpTestCommand
{
public:
    explicit BaseGetFileSizeFtpTestCurlCommand(std::shared_ptr<IFtpTestCurlSession> curlSession);

    void Execute(const FtpTestSessionPolicy& policy, const QelLibrary::QelDomain::Deadline& deadline,
                 FtpTestResult& result) override;

private:
    std::shared_ptr<IFtpTestCurlSession> m_session;
};
}  // namespace Ftp::Curl
