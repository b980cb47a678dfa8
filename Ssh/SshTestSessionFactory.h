/*
 * Declares the factory that builds SSH test sessions one at a time from long-lived dependencies.
 * The policy factory and logger are handed on as they are. The client, serializer and
 * output-handler factories make fresh objects for each session. All five dependencies are required
 * at construction.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IStreamOutputHandlerFactory.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "Ssh/ISshClientFactory.h"
#include "Ssh/ISshTestResultSerializerFactory.h"
#include "Ssh/ISshTestSessionFactory.h"
#include "Ssh/ISshTestSessionPolicyFactory.h"

namespace Ssh
{
class SshTestSessionFactory : public ISshTestSessionFactory
{
public:
    SshTestSessionFactory(
        std::shared_ptr<ISshTestSessionPolicyFactory> policyFactory,
        std::shared_ptr<ISshClientFactory> sshClientFactory,
        std::shared_ptr<ISshTestResultSerializerFactory> resultSerializerFactory,
        std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandlerFactory> streamOutputHandlerFactory,
        std::shared_ptr<QelLibrary::QelLogger::ILogger> logger);

    // Every call builds an independent session with its own client.
    void Create(std::unique_ptr<ISshTestSession>& session) override;

private:
    // The same policy factory, with its single parsed command object, is passed to every session
    // created.
    std::shared_ptr<ISshTestSessionPolicyFactory> m_policyFactory;
    std::shared_ptr<ISshClientFactory> m_sshClientFactory;
    std::shared_ptr<ISshTestResultSerializerFactory> m_resultSerializerFactory;
    std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandlerFactory> m_streamOutputHandlerFactory;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
};
}  // namespace Ssh
