#include "Ftp/FtpQelFactoryProvider.h"

#include "Ftp/FtpTestSessionFactory.h"
#include "Ftp/FtpTestSessionPolicyFactory.h"
#include "QelLibrary/IoHandler/IQelCommandBuilder.h"
#include "QelLibrary/IoHandler/IQelCommandBuilderFactory.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilder.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilderFactory.h"
#include "QelLibrary/IoHandler/IoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/Networking/NetworkingLibraryFactoryProvider.h"
#include "QelLibrary/QelLogger/ILoggerFactory.h"
#include "QelLibrary/QelLogger/LoggerLibraryFactoryProvider.h"
#include "QelLibrary/Serialization/SerializationLibraryFactoryProvider.h"

namespace Ftp
{
FtpQelFactoryProvider::FtpQelFactoryProvider()
{
    // A throwing step leaves the members already set to be released by their own destructors.
    InitialiseCommonFactories();
    InitialiseFtpQelFactories();
}

void FtpQelFactoryProvider::InitialiseCommonFactories()
{
    m_serializationProvider =
        std::make_shared<QelLibrary::Serialization::SerializationLibraryFactoryProvider>();
    m_ioHandlerProvider =
        std::make_shared<QelLibrary::IoHandler::IoHandlerLibraryFactoryProvider>(m_serializationProvider);
    m_loggerProvider =
        std::make_shared<QelLibrary::QelLogger::LoggerLibraryFactoryProvider>(m_ioHandlerProvider);
    m_loggerProvider->GetLoggerFactory()->Create(m_logger);
    m_networkingProvider = std::make_shared<QelLibrary::Networking::NetworkingLibraryFactoryProvider>();
}

void FtpQelFactoryProvider::InitialiseFtpQelFactories()
{
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> commandBuilder;
    m_ioHandlerProvider->GetQelCommandBuilderFactory()->Create(commandBuilder);
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilder> optionBuilder;
    m_ioHandlerProvider->GetQelCommandOptionBuilderFactory()->Create(optionBuilder);
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> wrapper;
    m_networkingProvider->GetLinuxNetworkingWrapperFactory()->Create(wrapper);
    auto urlComponentsFactory = m_networkingProvider->GetUrlComponentsFactory();
    m_policyFactory = std::make_shared<FtpTestSessionPolicyFactory>(optionBuilder, commandBuilder,
                                                                    urlComponentsFactory, wrapper);
    m_sessionFactory = std::make_shared<FtpTestSessionFactory>(
        m_policyFactory, m_serializationProvider->GetJsonWrapperFactory(),
        m_ioHandlerProvider->GetStreamOutputHandlerFactory(), m_logger);
}
}  // namespace Ftp
