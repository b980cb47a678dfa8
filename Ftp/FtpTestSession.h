#pragma once

#include <memory>

#include "Ftp/Clients/IFtpTestClient.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/IFtpTestResultSerializer.h"
#include "Ftp/IFtpTestSession.h"
#include "Ftp/IFtpTestSessionPolicyFactory.h"
#include "QelLibrary/IoHandler/IStreamOutputHandler.h"
#include "QelLibrary/QelLogger/ILogger.h"

namespace Ftp
{
// Turns the process input into a policy, configures the logger, runs the test client within the run's one
// deadline (to which the last-resort timer moves) and writes the result.
class FtpTestSession : public IFtpTestSession
{
public:
    FtpTestSession(std::shared_ptr<IFtpTestSessionPolicyFactory> policyFactory,
                   std::unique_ptr<Clients::IFtpTestClient> ftpTestClient,
                   std::unique_ptr<IFtpTestResultSerializer> resultSerializer,
                   std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandler> stdoutOutputHandler,
                   std::shared_ptr<QelLibrary::QelLogger::ILogger> logger);

    int ExecuteTest(int argc, const char* const* argv) override;

private:
    int SerializeAndPostTestResults(const FtpTestResult& result);
    void ConfigureLogger(const FtpTestSessionPolicy& policy);

    std::shared_ptr<IFtpTestSessionPolicyFactory> m_policyFactory;
    std::unique_ptr<Clients::IFtpTestClient> m_ftpTestClient;
    std::unique_ptr<IFtpTestResultSerializer> m_resultSerializer;
    std::shared_ptr<QelLibrary::IoHandler::IStreamOutputHandler> m_stdoutOutputHandler;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
};
}  // namespace Ftp
