/*
 * Declares the session that runs one SSH test from command-line arguments to a written result. It
 * owns its client and serializer, held as shared_ptr members, and shares the policy factory,
 * output handler and logger with its creator. ExecuteTest calls ConfigureLogger, RunPhases and
 * WriteResult in that order, and each of them needs the policy produced by parsing.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IStreamOutputHandler.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "Ssh/ISshClient.h"
#include "Ssh/ISshTestResultSerializer.h"
#include "Ssh/ISshTestSession.h"
#include "Ssh/ISshTestSessionPolicyFactory.h"

namespace Ssh
{
class SshTestSession : public ISshTestSession
{
public:
    SshTestSession(std::shared_ptr<ISshTestSessionPolicyFactory> policyFactory,
                   std::unique_ptr<ISshClient> sshClient,
                   std::unique_ptr<ISshTestResultSerializer> resultSerializer,
                   std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandler> stdoutOutputHandler,
                   std::shared_ptr<QelLibrary::QelLogger::ILogger> logger);

    int ExecuteTest(int argc, const char* const* argv) override;

private:
    void ConfigureLogger(const SshTestSessionPolicy& policy);
    void RunPhases(const SshTestSessionPolicy& policy);
    int WriteResult(const SshTestSessionPolicy& policy);

    std::shared_ptr<ISshTestSessionPolicyFactory> m_policyFactory;
    std::shared_ptr<ISshClient> m_sshClient;
    std::shared_ptr<ISshTestResultSerializer> m_resultSerializer;
    std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandler> m_stdoutOutputHandler;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
};
}  // namespace Ssh
