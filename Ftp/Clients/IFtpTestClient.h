#pragma once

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

    virtual void ExecuteTest(const FtpTestSessionPolicy& policy, FtpTestResult& result) = 0;
};
}  // namespace Ftp::Clients
