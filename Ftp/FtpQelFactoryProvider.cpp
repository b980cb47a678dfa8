/*
 * Wires up the FTP test factories from the library's providers at construction. One networking
 * wrapper and the URL components factory go into the policy factory. That policy factory is then
 * shared with the session factory, together with the JSON, output-stream and logger services.
 */
#include "Ftp/FtpQelFactoryProvider.h"

#include "Ftp/FtpTestSessionFactory.h"
#include "Ftp/FtpTestSessionPolicyFactory.h"

namespace Ftp
{
FtpQelFactoryProvider::FtpQelFactoryProvider()
{
    InitialiseFtpQelFactories();
}

void FtpQelFactoryProvider::InitialiseFtpQelFactories()
{
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> wrapper;
    m_library.networkingProvider->GetLinuxNetworkingWrapperFactory()->Create(wrapper);
    auto urlComponentsFactory = m_library.networkingProvider->GetUrlComponentsFactory();
    m_policyFactory = std::make_shared<FtpTestSessionPolicyFactory>(
        m_library.NewOptionBuilder(), m_library.NewCommandBuilder(), urlComponentsFactory, wrapper);
    // The policy factory must already exist here, because the session factory takes it as an
    // argument.
    m_sessionFactory = std::make_shared<FtpTestSessionFactory>(
        m_policyFactory, m_library.serializationProvider->GetJsonWrapperFactory(),
        m_library.ioHandlerProvider->GetStreamOutputHandlerFactory(), m_library.logger);
}
}  // namespace Ftp
