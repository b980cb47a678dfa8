#pragma once

#include "QelLibrary/QelDomain/Deadline.h"

namespace Ftp
{
class FtpTestSessionPolicy;
class FtpTestResult;
}  // namespace Ftp

namespace Ftp::Clients
{
// Runs the operations of one test and fills its result.
class IFtpTestClient
{
public:
    virtual ~IFtpTestClient() = default;

    // Every step ends by `deadline`, the run's one time limit.
    virtual void ExecuteTest(const FtpTestSessionPolicy& policy,
                             const QelLibrary::QelDomain::Deadline& deadline, FtpTestResult& result) = 0;
};
}  // namespace Ftp::Clients
