/*
 * Declares the factory that, given a policy factory, a JSON wrapper factory, an output handler
 * factory and a logger, builds each new FTP test session into a caller's pointer. The four
 * collaborators are kept and shared by every session it creates, while the networking objects,
 * client, serializer and output handler are made anew on each call.
 */
#pragma once

#include <memory>

#include "Ftp/IFtpTestSessionFactory.h"
#include "Ftp/IFtpTestSessionPolicyFactory.h"
#include "QelLibrary/IoHandler/IStreamOutputHandlerFactory.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "QelLibrary/Serialization/IJsonWrapperFactory.h"

namespace Ftp
{
// Assembles a complete, independent session: name resolution, curl commands, client, serializer, stdout.
class FtpTestSessionFactory : public IFtpTestSessionFactory
{
public:
    FtpTestSessionFactory(
        std::shared_ptr<IFtpTestSessionPolicyFactory> policyFactory,
        std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> jsonWrapperFactory,
        std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandlerFactory> outputHandlerFactory,
        std::shared_ptr<QelLibrary::QelLogger::ILogger> logger);

    void Create(std::unique_ptr<IFtpTestSession>& session) override;

private:
    std::shared_ptr<IFtpTestSessionPolicyFactory> m_policyFactory;
    std::shared_ptr<QelLibrary::Serialization::IJsonWrapperFactory> m_jsonWrapperFactory;
    std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandlerFactory> m_outputHandlerFactory;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
};
}  // namespace Ftp
