/*
 * Builds the SSH factories in dependency order from the library's providers and keeps them. Each
 * getter hands back a shared pointer to the same instance on every call.
 */
#include "Ssh/SshQelFactoryProvider.h"

#include "Ssh/SshClientFactory.h"
#include "Ssh/SshTestResultFactory.h"
#include "Ssh/SshTestResultSerializerFactory.h"
#include "Ssh/SshTestSessionFactory.h"
#include "Ssh/SshTestSessionPolicyFactory.h"

namespace Ssh
{
SshQelFactoryProvider::SshQelFactoryProvider()
{
    // The result factory is built first because the client factory below receives it.
    m_testResultFactory = std::make_shared<SshTestResultFactory>();
    m_testResultSerializerFactory = std::make_shared<SshTestResultSerializerFactory>(
        m_library.serializationProvider->GetJsonWrapperFactory());

    m_testSessionPolicyFactory = std::make_shared<SshTestSessionPolicyFactory>(
        m_library.NewOptionBuilder(), m_library.NewCommandBuilder(),
        m_library.networkingProvider->GetUrlComponentsFactory());

    // The client factory must exist before the session factory, which receives it; both share the
    // library's logger.
    m_sshClientFactory =
        std::make_shared<SshClientFactory>(m_library.networkingProvider->GetDnsResolutionStrategyFactory(),
                                           m_library.networkingProvider->GetLinuxNetworkingWrapperFactory(),
                                           m_testResultFactory, m_library.logger);
    // Built last, as it depends on the policy, client and serializer factories created above.
    m_testSessionFactory = std::make_shared<SshTestSessionFactory>(
        m_testSessionPolicyFactory, m_sshClientFactory, m_testResultSerializerFactory,
        m_library.ioHandlerProvider->GetStreamOutputHandlerFactory(), m_library.logger);
}

// Returning the stored pointer shares one instance; a caller's copy keeps the factory alive even
// after the provider is gone.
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
