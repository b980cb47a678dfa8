#pragma once

namespace Ftp
{
// One run of the FTP monitor, from the process arguments to the result on standard output.
class IFtpTestSession
{
public:
    virtual ~IFtpTestSession() = default;

    // Returns the process exit status.
    virtual int ExecuteTest(int argc, const char* const* argv) = 0;
};
}  // namespace Ftp
