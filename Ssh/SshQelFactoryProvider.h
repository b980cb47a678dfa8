/*
 * Declares the provider that owns the SSH monitor's factories, built once in the constructor and
 * returned unchanged by the getters.
 */
#pragma once

#include <memory>

#include "QelLibrary/LibraryFactoryProviders.h"
#include "Ssh/ISshQelFactoryProvider.h"

namespace Ssh
{
// Builds the whole object graph of the SSH monitor once and keeps it for the life of the process.
class SshQelFactoryProvider : public ISshQelFactoryProvider
{
public:
    SshQelFactoryProvider();

    std::shared_ptr<ISshTestResultFactory> GetTestResultFactory() const override;
    std::shared_ptr<ISshTestResultSerializerFactory> GetTestResultSerializerFactory() const override;
    std::shared_ptr<ISshTestSessionPolicyFactory> GetTestSessionPolicyFactory() const override;
    std::shared_ptr<ISshClientFactory> GetSshClientFactory() const override;
    std::shared_ptr<ISshTestSessionFactory> GetSshTestSessionFactory() const override;

private:
    // Declared first, so it is fully constructed before the constructor body builds the factories
    // from it and is destroyed after them.
    QelLibrary::LibraryFactoryProviders m_library;
    std::shared_ptr<ISshTestResultFactory> m_testResultFactory;
    std::shared_ptr<ISshTestResultSerializerFactory> m_testResultSerializerFactory;
    std::shared_ptr<ISshTestSessionPolicyFactory> m_testSessionPolicyFactory;
    std::shared_ptr<ISshTestSessionFactory> m_testSessionFactory;
    // The factories are only assigned in the constructor body, so their declaration order decides
    // destruction, not construction.
    std::shared_ptr<ISshClientFactory> m_sshClientFactory;
};
}  // namespace Ssh
