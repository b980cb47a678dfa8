#include "Ssh/SshQelFactoryProvider.h"

#include "QelLibrary/IoHandler/IQelCommandBuilderFactory.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilderFactory.h"
#include "QelLibrary/IoHandler/IoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/Networking/NetworkingLibraryFactoryProvider.h"
#include "QelLibrary/QelLogger/LoggerLibraryFactoryProvider.h"
#include "QelLibrary/Serialization/SerializationLibraryFactoryProvider.h"
#include "Ssh/SshClientFactory.h"
#include "Ssh/SshTestResultFactory.h"
#include "Ssh/SshTestResultSerializerFactory.h"
#include "Ssh/SshTestSessionFactory.h"
#include "Ssh/SshTestSessionPolicyFactory.h"

namespace Ssh
{
SshQelFactoryProvider::SshQelFactoryProvider()
{
    m_serializationProvider =
        std::make_shared<QelLibrary::Serialization::SerializationLibraryFactoryProvider>();
    m_ioHandlerProvider =
        std::make_shared<QelLibrary::IoHandler::IoHandlerLibraryFactoryProvider>(m_serializationProvider);
    m_loggerProvider =
        std::make_shared<QelLibrary::QelLogger::LoggerLibraryFactoryProvider>(m_ioHandlerProvider);
    m_loggerProvider->GetLoggerFactory()->Create(m_logger);
    m_networkingProvider = std::make_shared<QelLibrary::Networking::NetworkingLibraryFactoryProvider>();
    m_testResultFactory = std::make_shared<SshTestResultFactory>();
    m_testResultSerializerFactory =
        std::make_shared<SshTestResultSerializerFactory>(m_serializationProvider->GetJsonWrapperFactory());

    std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> commandBuilder;
    m_ioHandlerProvider->GetQelCommandBuilderFactory()->Create(commandBuilder);
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilder> optionBuilder;
    m_ioHandlerProvider->GetQelCommandOptionBuilderFactory()->Create(optionBuilder);
    m_testSessionPolicyFactory = std::make_shared<SshTestSessionPolicyFactory>(
        optionBuilder, commandBuilder, m_networkingProvider->GetUrlComponentsFactory());

    m_sshClientFactory = std::make_shared<SshClientFactory>(
        m_networkingProvider->GetDnsResolutionStrategyFactory(),
        m_networkingProvider->GetLinuxNetworkingWrapperFactory(), m_testResultFactory, m_logger);
    m_testSessionFactory = std::make_shared<SshTestSessionFactory>(
        m_testSessionPolicyFactory, m_sshClientFactory, m_testResultSerializerFactory,
        m_ioHandlerProvider->GetStreamOutputHandlerFactory(), m_logger);
}

std::shared_ptr<ISshTestResultFactory> SshQelFactoryProvider::GetTestResultFactory() const
{
    return m_testResultFactory;
}

std::shared_ptr<ISshTestResultSerializerFactory> SshQelFactoryProvider::GetTestResultSerializerFactory() const
{
    return m_testResultSerializerFactory;
}

std::shared_ptr<ISshTestSessionPolicyFactory> SshQelFactoryProvider::GetTestSessionPolicyFactory() const
{
    return m_testSessionPolicyFactory;
}

std::shared_ptr<ISshClientFactory> SshQelFactoryProvider::GetSshClientFactory() const
{
    return m_sshClientFactory;
}

std::shared_ptr<ISshTestSessionFactory> SshQelFactoryProvider::GetSshTestSessionFactory() const
{
    return m_testSessionFactory;
}
}  // namespace Ssh
