#pragma once

#include <memory>

#include "Ftp/IFtpQelFactoryProvider.h"
#include "Ftp/IFtpTestSessionPolicyFactory.h"
#include "QelLibrary/IoHandler/IIoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/Networking/INetworkingLibraryFactoryProvider.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "QelLibrary/QelLogger/ILoggerLibraryFactoryProvider.h"
#include "QelLibrary/Serialization/ISerializationLibraryFactoryProvider.h"

namespace Ftp
{
class FtpQelFactoryProvider : public IFtpQelFactoryProvider
{
public:
    FtpQelFactoryProvider();

    std::shared_ptr<IFtpTestSessionFactory> GetFtpTestSessionFactory() override { return m_sessionFactory; }

private:
    void InitialiseCommonFactories();
    void InitialiseFtpQelFactories();

    std::shared_ptr<QelLibrary::Serialization::ISerializationLibraryFactoryProvider> m_serializationProvider;
    std::shared_ptr<QelLibrary::IoHandler::IIoHandlerLibraryFactoryProvider> m_ioHandlerProvider;
    std::shared_ptr<QelLibrary::QelLogger::ILoggerLibraryFactoryProvider> m_loggerProvider;
    std::shared_ptr<QelLibrary::Networking::INetworkingLibraryFactoryProvider> m_networkingProvider;
    std::shared_ptr<IFtpTestSessionPolicyFactory> m_policyFactory;
    std::shared_ptr<IFtpTestSessionFactory> m_sessionFactory;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
};
}  // namespace Ftp
