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

    virtual void Create(FtpTestOperation operation, const FtpTestSessionPolicy& policy, FtpTestResult& result,
                        std::unique_ptr<IFtpTestCommand>& command) = 0;
};
}  // namespace Ftp
