/*
 * Assembles an SshTestSession from factories. Each Create makes a new SSH client and result
 * serializer, wraps standard output in a fresh stream handler, and passes these on with the shared
 * policy factory and logger. The constructor refuses null dependencies, so Create calls each
 * factory without checks.
 */
#include "Ssh/SshTestSessionFactory.h"

#include <iostream>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "Ssh/SshTestSession.h"

namespace Ssh
{
using QelLibrary::XBrokenInvariantsError;

SshTestSessionFactory::SshTestSessionFactory(
    std::shared_ptr<ISshTestSessionPolicyFactory> policyFactory,
    std::shared_ptr<ISshClientFactory> sshClientFactory,
    std::shared_ptr<ISshTestResultSerializerFactory> resultSerializerFactory,
    std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandlerFactory> streamOutputHandlerFactory,
    std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
    : m_policyFactory(std::move(policyFactory)),
      m_sshClientFactory(std::move(sshClientFactory)),
      m_resultSerializerFactory(std::move(resultSerializerFactory)),
      m_streamOutputHandlerFactory(std::move(streamOutputHandlerFactory)),
      m_logger(std::move(logger))
{
    QelLibrary::EnsureNotNull(m_policyFactory, "Policy factory cannot be null.");
    QelLibrary::EnsureNotNull(m_sshClientFactory, "SSH client factory cannot be null.");
    QelLibrary::EnsureNotNull(m_resultSerializerFactory, "Result serializer factory cannot be null.");
    QelLibrary::EnsureNotNull(m_streamOutputHandlerFactory, "Stdout output handler factory cannot be null.");
    QelLibrary::EnsureNotNull(m_logger, "Logger cannot be null.");
}

void SshTestSessionFactory::Create(std::unique_ptr<ISshTestSession>& session)
{
    std::unique_ptr<ISshClient> client;
    m_sshClientFactory->Create(client);
    std::unique_ptr<ISshTestResultSerializer> serializer;
    m_resultSerializerFactory->Create(serializer);
    std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandler> stdoutHandler;
    // Each session gets its own handler, yet every handler writes to the same std::cout stream.
    m_streamOutputHandlerFactory->Create(&std::cout, stdoutHandler);
    // stdoutHandler is copied into the session, while the client and serializer are moved, so the
    // session becomes their only owner.
    session = std::make_unique<SshTestSession>(m_policyFactory, std::move(client), std::move(serializer),
                                               stdoutHandler, m_logger);
}
}  // namespace Ssh
