/*
 * Declares the ISshClient implementation, a thin front whose methods all hand off to the nested
 * SshClientImpl. Keeping the impl behind a unique_ptr lets this header leave out libssh2 and the
 * connection state.
 */
#pragma once

#include <memory>

#include "QelLibrary/Networking/IDnsResolutionStrategy.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "Ssh/ISshClient.h"
#include "Ssh/ISshTestResultFactory.h"

namespace Ssh
{
class SshClient : public ISshClient
{
public:
    SshClient(std::shared_ptr<QelLibrary::Networking::IDnsResolutionStrategy> dnsResolutionStrategy,
              std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> linuxNetworkingWrapper,
              const std::shared_ptr<ISshTestResultFactory>& testResultFactory,
              std::shared_ptr<QelLibrary::QelLogger::ILogger> logger);
    // Declared here and defined in the .cpp. Declaring it also suppresses the implicit move
    // operations, and the unique_ptr member removes copying, so a client can be neither copied nor
    // moved.
    ~SshClient() override;

    void Connect(const std::string& hostName, uint16_t port, QelLibrary::Networking::AddressFamilyEnum family,
                 const QelLibrary::QelDomain::Deadline& deadline) override;
    void AuthenticateUser(const std::string& username, const std::string& password,
                          const QelLibrary::QelDomain::Deadline& deadline) override;
    void UsePrivateKey(const QelLibrary::Crypto::PrivateKey& key) override;
    void ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes,
                         const QelLibrary::QelDomain::Deadline& deadline) override;
    std::unique_ptr<SshTestResult> GetResults() override;
    void ExpectHostKeys(const QelLibrary::Crypto::ExpectedHostKeys& expected) override;
    void SetTraceMaskFor(bool debug, bool unsecured) override;

    class SshClientImpl;

private:
    // Set by the constructor to a new impl and never reassigned, so it is non-null for the
    // client's whole life.
    std::unique_ptr<SshClientImpl> m_impl;
};
}  // namespace Ssh
