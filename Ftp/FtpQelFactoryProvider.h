/*
 * Exposes the FTP test session factory, which is built once in the constructor and then returned
 * as the same shared instance on every call.
 */
#pragma once

#include <memory>

#include "Ftp/IFtpQelFactoryProvider.h"
#include "Ftp/IFtpTestSessionPolicyFactory.h"
#include "QelLibrary/LibraryFactoryProviders.h"

namespace Ftp
{
class FtpQelFactoryProvider : public IFtpQelFactoryProvider
{
public:
    FtpQelFactoryProvider();

    std::shared_ptr<IFtpTestSessionFactory> GetFtpTestSessionFactory() override { return m_sessionFactory; }

private:
    void InitialiseFtpQelFactories();

    // This member is declared first, so it is destroyed after both factories.
    QelLibrary::LibraryFactoryProviders m_library;
    std::shared_ptr<IFtpTestSessionPolicyFactory> m_policyFactory;
    std::shared_ptr<IFtpTestSessionFactory> m_sessionFactory;
};
}  // namespace Ftp
