#pragma once

#include <memory>
#include <string>

#include "Ftp/Curl/IFtpTestCurlSession.h"
#include "Ftp/FtpTestEnums.h"
#include "Ftp/IFtpTestCommand.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"

namespace Ftp::Curl
{
// Removes the remote file with a raw protocol command sent on the session's connection.
class BaseDeleteFtpTestCurlCommand : public IFtpTestCommand
{
public:
    BaseDeleteFtpTestCurlCommand(
        std::shared_ptr<IFtpTestCurlSession> curlSession,
        std::shared_ptr<const QelLibrary::Networking::ILinuxNetworkingWrapper> wrapper);

    void Execute(const FtpTestSessionPolicy& policy, const QelLibrary::QelDomain::Deadline& deadline,
                 FtpTestResult& result) override;

private:
    std::shared_ptr<IFtpTestCurlSession> m_session;
    std::shared_ptr<const QelLibrary::Networking::ILinuxNetworkingWrapper> m_wrapper;
};

// The raw delete command naming the same file that libcurl's transfers of `absolutePath` touch: over FTP and
// FTPS libcurl sends the URL path decoded and relative to the login directory, over SFTP decoded and
// absolute. Empty when the decoded path holds a control character, which a raw command must never carry.
std::string BuildDeleteCommand(FtpTestProtocol protocol, const std::string& absolutePath);
}  // namespace Ftp::Curl
