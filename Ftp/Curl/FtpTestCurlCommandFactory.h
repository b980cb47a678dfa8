/*
 * Declares the curl implementation of IFtpTestCommandFactory, which keeps the networking services,
 * logger and upload data generator it needs to build commands. The session creator is injectable,
 * so a fake session can replace libcurl; an empty one selects the default. Create must be called
 * for Connect, or for any other operation, before a session exists, because that first call
 * performs the connection.
 */
#pragma once

#include <functional>
#include <memory>

#include "Ftp/Curl/IFtpTestCurlSession.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "Ftp/IFtpTestCommandFactory.h"
#include "Ftp/RandomBinaryUploadDataGenerator.h"
#include "QelLibrary/Networking/IDnsResolutionStrategy.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"
#include "QelLibrary/QelLogger/ILogger.h"

namespace Ftp::Curl
{
// Creates the curl session on first use (the connection step) and one command per operation over it.
class FtpTestCurlCommandFactory : public IFtpTestCommandFactory
{
public:
    using SessionCreator = std::function<std::shared_ptr<IFtpTestCurlSession>(
        const FtpTestSessionPolicy&, QelLibrary::Networking::IDnsResolutionStrategy&,
        const QelLibrary::Networking::ILinuxNetworkingWrapper&, const QelLibrary::QelDomain::Deadline&,
        FtpTestResult&, std::shared_ptr<QelLibrary::QelLogger::ILogger>)>;

    // An empty `sessionCreator` selects the real libcurl session.
    FtpTestCurlCommandFactory(
        std::unique_ptr<QelLibrary::Networking::IDnsResolutionStrategy> dnsResolutionStrategy,
        std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> linuxNetworkingWrapper,
        std::shared_ptr<QelLibrary::QelLogger::ILogger> logger, SessionCreator sessionCreator);

    // Sets `command` to null for Connect; otherwise sets it to a new command bound to the shared
    // session.
    void Create(FtpTestOperation operation, const FtpTestSessionPolicy& policy,
                const QelLibrary::QelDomain::Deadline& deadline, FtpTestResult& result,
                std::unique_ptr<IFtpTestCommand>& command) override;

private:
    // Null until the first successful Create; from then on it is shared with every command made.
    std::shared_ptr<IFtpTestCurlSession> m_session;
    // Owned here and lent by reference to the session creator on the first Create call.
    std::unique_ptr<QelLibrary::Networking::IDnsResolutionStrategy> m_dnsResolutionStrategy;
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> m_linuxNetworkingWrapper;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
    SessionCreator m_sessionCreator;
    // One generator shared by every upload command this factory makes.
    std::shared_ptr<RandomBinaryUploadDataGenerator> m_uploadDataGenerator;
};
}  // namespace Ftp::Curl
