#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IIoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/Networking/INetworkingLibraryFactoryProvider.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "QelLibrary/QelLogger/ILoggerLibraryFactoryProvider.h"
#include "QelLibrary/Serialization/ISerializationLibraryFactoryProvider.h"
#include "Ssh/ISshQelFactoryProvider.h"

namespace Ssh
{
// Builds the whole object graph of the SSH monitor once and keeps it for the life of the process.
class SshQelFactoryProvider : public ISshQelFactoryProvider
{
public:
    SshQelFactoryProvider();

    std::shared_ptr<ISshTestResultFactory> GetTestResultFactory() const override;
    std::shared_ptr<ISshTestResultSerializerFactory> GetTestResultSerializerFactory() const override;
    std::shared_ptr<ISshTestSessionPolicyFactory> GetTestSessionPolicyFactory() const override;
    std::shared_ptr<ISshClientFactory> GetSshClientFactory() const override;
    std::shared_ptr<ISshTestSessionFactory> GetSshTestSessionFactory() const override;

private:
    std::shared_ptr<QelLibrary::Serialization::ISerializationLibraryFactoryProvider> m_serializationProvider;
    std::shared_ptr<QelLibrary::IoHandler::IIoHandlerLibraryFactoryProvider> m_ioHandlerProvider;
    std::shared_ptr<QelLibrary::QelLogger::ILoggerLibraryFactoryProvider> m_loggerProvider;
    std::shared_ptr<QelLibrary::Networking::INetworkingLibraryFactoryProvider> m_networkingProvider;
    std::shared_ptr<ISshTestResultFactory> m_testResultFactory;
    std::shared_ptr<ISshTestResultSerializerFactory> m_testResultSerializerFactory;
    std::shared_ptr<ISshTestSessionPolicyFactory> m_testSessionPolicyFactory;
    std::shared_ptr<ISshTestSessionFactory> m_testSessionFactory;
    std::shared_ptr<ISshClientFactory> m_sshClientFactory;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
};
}  // namespace Ssh
