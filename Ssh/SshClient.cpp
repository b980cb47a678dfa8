/*
 * Forwards every ISshClient call to SshClientImpl, which owns all connection and result state;
 * SshClient itself only holds the pointer. The impl is built in the constructor from the given
 * collaborators and lives until the client is destroyed.
 */
#include "Ssh/SshClient.h"

#include "Ssh/SshClientImpl.h"

namespace Ssh
{
// The shared pointers are moved into the impl. testResultFactory is passed by reference because
// the impl uses it only to create its result and keeps no copy.
SshClient::SshClient(std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategy> dnsResolutionStrategy,
                     std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> linuxNetworkingWrapper,
                     const std::shared_ptr<ISshTestResultFactory>& testResultFactory,
                     std::shared_ptr<QelLibrary::QelLogger::ILogger> logger)
    : m_impl(std::make_unique<SshClientImpl>(std::move(dnsResolutionStrategy),
                                             std::move(linuxNetworkingWrapper), testResultFactory,
                                             std::move(logger)))
{
}

// Defaulted here, where SshClientImpl is a complete type, because the unique_ptr's deleter needs
// the full type; a default in the header would not compile.
SshClient::~SshClient() = default;

void SshClient::Connect(const std::string& hostName, uint16_t port,
                        QelLibrary::Networking::AddressFamilyEnum family,
                        const QelLibrary::QelDomain::Deadline& deadline)
{
    m_impl->Connect(hostName, port, family, deadline);
}

void SshClient::AuthenticateUser(const std::string& username, const std::string& password,
                                 const QelLibrary::QelDomain::Deadline& deadline)
{
    m_impl->AuthenticateUser(username, password, deadline);
}

void SshClient::UsePrivateKey(const QelLibrary::Crypto::PrivateKey& key)
{
    m_impl->UsePrivateKey(key);
}

void SshClient::ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes,
                                const QelLibrary::QelDomain::Deadline& deadline)
{
    m_impl->ExecuteCommands(commands, maxDownloadBytes, deadline);
}

std::unique_ptr<SshTestResult> SshClient::GetResults()
{
    return m_impl->GetResults();
}

void SshClient::ExpectHostKeys(const QelLibrary::Crypto::ExpectedHostKeys& expected)
{
    m_impl->ExpectHostKeys(expected);
}

void SshClient::SetTraceMaskFor(bool debug, bool unsecured)
{
    m_impl->SetTraceMaskFor(debug, unsecured);
}
}  // namespace Ssh
