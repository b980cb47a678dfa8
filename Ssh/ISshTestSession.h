#pragma once

namespace Ssh
{
class ISshTestSession
{
public:
    virtual ~ISshTestSession() = default;
    // Runs one test from the process arguments; the result is the process exit status.
    virtual int ExecuteTest(int argc, const char* const* argv) = 0;
};
}  // namespace Ssh
