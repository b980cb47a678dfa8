#pragma once

#include <memory>

#include "Ftp/Clients/IFtpTestClient.h"
#include "Ftp/IFtpTestCommandFactory.h"
#include "QelLibrary/QelLogger/ILogger.h"

namespace Ftp::Clients
{
// Runs the requested operations in the fixed order upload, file size, download, delete on one connection,
// within the test's time budget, and stops at the first failure.
class FtpTestClient : public IFtpTestClient
{
public:
    FtpTestClient(std::shared_ptr<IFtpTestCommandFactory> commandFactory,
                  std::shared_ptr<QelLibrary::QelLogger::ILogger> logger);

    void ExecuteTest(const FtpTestSessionPolicy& policy, const QelLibrary::QelDomain::Deadline& deadline,
                     FtpTestResult& result) override;

private:
    // Ends the chain when the test timeout is used up; `notRun` is the requested operation left undone, if
    // any.
    void StopForUsedUpBudget(const std::string& operationName,
                             const QelLibrary::QelDomain::Deadline& deadline, const FtpTestOperation* notRun,
                             FtpTestResult& result) const;

    std::shared_ptr<IFtpTestCommandFactory> m_commandFactory;
    std::shared_ptr<QelLibrary::QelLogger::ILogger> m_logger;
};
}  // namespace Ftp::Clients
