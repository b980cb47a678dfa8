/*
 * Builds a fresh FtpTestSession on each Create call. One Linux networking wrapper is shared by the
 * IPv6-to-IPv4 fallback DNS strategy and the curl command factory. The command factory feeds the
 * FTP test client, and the client, a serializer and a stdout output handler are moved into the
 * session together with the factory's shared policy factory and logger.
 */
#include "Ftp/FtpTestSessionFactory.h"

#include <iostream>

#include "Ftp/Clients/FtpTestClient.h"
#include "Ftp/Curl/FtpTestCurlCommandFactory.h"
#include "Ftp/FtpTestResultSerializer.h"
#include "Ftp/FtpTestSession.h"
#include "QelLibrary/Networking/Ipv6ToIpv4FallbackDnsResolutionStrategy.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace Ftp
{
FtpTestSessionFactory::FtpTestSessionFactory(
    std::shared_ptr<IFtpTestSessionPolicyFactory> policyFactory,
    std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> jsonWrapperFactory,
    std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandlerFactory> outputHandlerFactory,
    std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
    : m_policyFactory(std::move(policyFactory)),
      m_jsonWrapperFactory(std::move(jsonWrapperFactory)),
      m_outputHandlerFactory(std::move(outputHandlerFactory)),
      m_logger(std::move(logger))
{
    QelLibrary::EnsureNotNull(m_policyFactory, "Policy factory cannot be null.");
    QelLibrary::EnsureNotNull(m_jsonWrapperFactory, "Json wrapper factory cannot be null.");
    QelLibrary::EnsureNotNull(m_outputHandlerFactory, "Stdout output handler factory cannot be null.");
    QelLibrary::EnsureNotNull(m_logger, "Logger cannot be null.");
}

void FtpTestSessionFactory::Create(std::unique_ptr<IFtpTestSession>& session)
{
    // Shared by the DNS strategy and the command factory, so both go through the same networking
    // object.
    auto wrapper = std::make_shared<QelLibrary::Networking::LinuxNetworkingWrapper>();
    auto strategy =
        std::make_unique<QelLibrary::Networking::Ipv6ToIpv4FallbackDnsResolutionStrategy>(wrapper);
    auto commandFactory =
        std::make_shared<Curl::FtpTestCurlCommandFactory>(std::move(strategy), wrapper, m_logger, nullptr);
    auto client = std::make_unique<Clients::FtpTestClient>(commandFactory, m_logger);
    auto serializer = std::make_unique<FtpTestResultSerializer>(m_jsonWrapperFactory);
    std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandler> stdoutHandler;
    // The handler is bound to std::cout, so every session built here writes its result document
    // there.
    m_outputHandlerFactory->Create(&std::cout, stdoutHandler);
    // Overwrites the caller's session pointer, destroying any session it held before.
    session = std::make_unique<FtpTestSession>(m_policyFactory, std::move(client), std::move(serializer),
                                               stdoutHandler, m_logger);
}
}  // namespace Ftp
