#pragma once

#include <memory>

#include "Ftp/FtpTestEnums.h"
#include "Ftp/IFtpTestCommand.h"

namespace Ftp
{
// Hands out the command of each operation; its first use performs the connection step.
class IFtpTestCommandFactory
{
public:
    virtual ~IFtpTestCommandFactory() = default;

    // The connection step, run by the first call, ends by `deadline` like the operations.
    virtual void Create(FtpTestOperation operation, const FtpTestSessionPolicy& policy,
                        const QelLibrary::QelDomain::Deadline& deadline, FtpTestResult& result,
                        std::unique_ptr<IFtpTestCommand>& command) = 0;
};
}  // namespace Ftp
