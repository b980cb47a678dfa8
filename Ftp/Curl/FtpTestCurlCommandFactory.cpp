/*
 * Builds FTP test commands that all share one curl session. The session is created lazily by the
 * first Create call, with that call's policy, deadline and result, and later calls reuse it
 * unchanged. Every command holds the shared session pointer, so it stays alive as long as any
 * command does. Creating the session is itself the connection and login, so the Connect operation
 * yields no command at all.
 */
#include "Ftp/Curl/FtpTestCurlCommandFactory.h"

#include "Ftp/Curl/BaseDeleteFtpTestCurlCommand.h"
#include "Ftp/Curl/BaseDownloadFtpTestCurlCommand.h"
#include "Ftp/Curl/BaseGetFileSizeFtpTestCurlCommand.h"
#include "Ftp/Curl/BaseUploadFtpTestCurlCommand.h"
#include "Ftp/Curl/FtpTestCurlSession.h"
#include "Ftp/RandomBufferGenerator.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace Ftp::Curl
{
FtpTestCurlCommandFactory::FtpTestCurlCommandFactory(
    std::unique_ptr<QelLibrary::Networking::IDnsResolutionStrategy> dnsResolutionStrategy,
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> linuxNetworkingWrapper,
    std::shared_ptr<QelLibrary::QelLogger::ILogger> logger, SessionCreator sessionCreator)
    : m_dnsResolutionStrategy(std::move(dnsResolutionStrategy)),
      m_linuxNetworkingWrapper(std::move(linuxNetworkingWrapper)),
      m_logger(std::move(logger)),
      m_sessionCreator(sessionCreator ? std::move(sessionCreator) : SessionCreator(&CreateDefaultSession)),
      // the seed is drawn once per test
      m_uploadDataGenerator(std::make_shared<RandomBinaryUploadDataGenerator>(RandomBufferGenerator{}))
{
    // The checks run on the members after the moves, so a null argument is caught here rather than
    // at first use in Create.
    QelLibrary::EnsureNotNull(m_dnsResolutionStrategy,
                              "FtpTestCurlCommandFactory: dnsResolutionStrategy cannot be null.");
    QelLibrary::EnsureNotNull(m_linuxNetworkingWrapper,
                              "FtpTestCurlCommandFactory: linuxNetworkingWrapper cannot be null.");
    QelLibrary::EnsureNotNull(m_logger, "FtpTestCurlCommandFactory: logger cannot be null.");
}

void FtpTestCurlCommandFactory::Create(FtpTestOperation operation, const FtpTestSessionPolicy& policy,
                                       const QelLibrary::QelDomain::Deadline& deadline, FtpTestResult& result,
                                       std::unique_ptr<IFtpTestCommand>& command)
{
    // Reset first so that a Connect, or a throw below, leaves the caller holding no command from
    // an earlier call.
    command.reset();
    // If the creator throws (the default session throws XFtpConnectOperationError on a failed
    // connect), m_session stays null and the next Create tries to connect again.
    if (!m_session)
    {
        m_session = m_sessionCreator(policy, *m_dnsResolutionStrategy, *m_linuxNetworkingWrapper, deadline,
                                     result, m_logger);
    }
    switch (operation)
    {
        case FtpTestOperation::Connect:
            // Reaching here means the session exists and is logged in, which is the whole Connect
            // operation; the command stays null.
            return;
        case FtpTestOperation::Upload:
            command = std::make_unique<BaseUploadFtpTestCurlCommand>(m_session, m_uploadDataGenerator);
            return;
        case FtpTestOperation::FileSize:
            command = std::make_unique<BaseGetFileSizeFtpTestCurlCommand>(m_session);
            return;
        case FtpTestOperation::Download:
            command = std::make_unique<BaseDownloadFtpTestCurlCommand>(m_session);
            return;
        case FtpTestOperation::Delete:
            command = std::make_unique<BaseDeleteFtpTestCurlCommand>(m_session, m_linuxNetworkingWrapper);
            return;
    }
    // Reached only for a value outside the listed enumerators, for example an integer cast to
    // FtpTestOperation.
    throw QelLibrary::XBrokenInvariantsError("Unsupported FTP test operation type.");
}
}  // namespace Ftp::Curl
