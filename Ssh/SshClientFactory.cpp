/*
 * Builds SshClient instances. Each client gets a fresh DNS strategy and networking wrapper from
 * the injected factories, while all clients share one result factory and one logger.
 */
#include "Ssh/SshClientFactory.h"

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "Ssh/SshClient.h"

namespace Ssh
{
SshClientFactory::SshClientFactory(
    std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategyFactory> dnsResolutionStrategyFactory,
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapperFactory> linuxNetworkingWrapperFactory,
    std::shared_ptr<ISshTestResultFactory> testResultFactory,
    std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
    : m_dnsResolutionStrategyFactory(std::move(dnsResolutionStrategyFactory)),
      m_linuxNetworkingWrapperFactory(std::move(linuxNetworkingWrapperFactory)),
      m_testResultFactory(std::move(testResultFactory)),
      m_logger(std::move(logger))
{
    // The four collaborators are checked once here, so Create can dereference the two factories
    // without further checks.
    QelLibrary::EnsureNotNull(m_dnsResolutionStrategyFactory, "dnsResolutionStrategy cannot be null.");
    QelLibrary::EnsureNotNull(m_linuxNetworkingWrapperFactory,
                              "linuxNetworkingWrapperFactory cannot be null.");
    QelLibrary::EnsureNotNull(m_testResultFactory, "testResultFactory cannot be null.");
    QelLibrary::EnsureNotNull(m_logger, "logger cannot be null.");
}

void SshClientFactory::Create(std::unique_ptr<ISshClient>& client)
{
    std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategy> strategy;
    m_dnsResolutionStrategyFactory->Create(strategy);
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> wrapper;
    m_linuxNetworkingWrapperFactory->Create(wrapper);
    // This assignment destroys whatever client the out-parameter held before. A null strategy or
    // wrapper from a factory is passed on to the SshClientImpl constructor, which checks both.
    client = std::make_unique<SshClient>(strategy, wrapper, m_testResultFactory, m_logger);
}
}  // namespace Ssh
