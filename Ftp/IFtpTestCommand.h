#pragma once

#include "QelLibrary/QelDomain/Milliseconds.h"

namespace Ftp
{
class FtpTestSessionPolicy;
class FtpTestResult;

// One measured operation of a test (upload, file size, download or delete).
class IFtpTestCommand
{
public:
    virtual ~IFtpTestCommand() = default;

    // Runs the operation within `timeout` and records its measurements, and its error if any, in `result`.
    virtual void Execute(const FtpTestSessionPolicy& policy, QelLibrary::QelDomain::Milliseconds timeout,
                         FtpTestResult& result) = 0;
};
}  // namespace Ftp
