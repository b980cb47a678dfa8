/*
 * Declares the factory that produces ISshClient instances. It keeps the injected factories and
 * shared services, and hands out a new client on each Create call.
 */
#pragma once

#include <memory>

#include "QelLibrary/Networking/IDnsResolutionStrategyFactory.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapperFactory.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "Ssh/ISshClientFactory.h"
#include "Ssh/ISshTestResultFactory.h"

namespace Ssh
{
class SshClientFactory : public ISshClientFactory
{
public:
    SshClientFactory(
        std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategyFactory> dnsResolutionStrategyFactory,
        std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapperFactory> linuxNetworkingWrapperFactory,
        std::shared_ptr<ISshTestResultFactory> testResultFactory,
        std::shared_ptr<QelLibrary::QelLogger::ILogger> logger);

    void Create(std::unique_ptr<ISshClient>& client) override;

private:
    // Asked for a new strategy on each Create call rather than holding one itself.
    std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategyFactory> m_dnsResolutionStrategyFactory;
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapperFactory> m_linuxNetworkingWrapperFactory;
    // Shared by all clients created here; each client's impl calls it once to create its own
    // result.
    std::shared_ptr<ISshTestResultFactory> m_testResultFactory;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
};
}  // namespace Ssh
