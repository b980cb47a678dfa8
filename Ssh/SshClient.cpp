#include "Ssh/SshClient.h"

#include "Ssh/SshClientImpl.h"

namespace Ssh
{
SshClient::SshClient(std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategy> dnsResolutionStrategy,
                     std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> linuxNetworkingWrapper,
                     const std::shared_ptr<ISshTestResultFactory>& testResultFactory,
                     std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
    : m_impl(std::make_unique<SshClientImpl>(std::move(dnsResolutionStrategy),
                                             std::move(linuxNetworkingWrapper), testResultFactory,
                                             std::move(logger)))
{
}

SshClient::~SshClient() = default;

int64_t SshClient::Connect(const std::string& hostName, uint16_t port,
                           QelLibrary::Networking::AddressFamilyEnum family, int64_t budgetMs)
{
    return m_impl->Connect(hostName, port, family, budgetMs);
}

int64_t SshClient::AuthenticateUser(const std::string& username, const std::string& password,
                                    int64_t budgetMs)
{
    return m_impl->AuthenticateUser(username, password, budgetMs);
}

int64_t SshClient::ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes, int64_t budgetMs)
{
    return m_impl->ExecuteCommands(commands, maxDownloadBytes, budgetMs);
}

std::unique_ptr<SshTestResult> SshClient::GetResults()
{
    return m_impl->GetResults();
}

void SshClient::SetLoggingHints(bool debug, bool unsecured)
{
    m_impl->SetLoggingHints(debug, unsecured);
}
}  // namespace Ssh
