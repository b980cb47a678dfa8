#pragma once

#include "QelLibrary/QelDomain/Deadline.h"

namespace Ftp
{
class FtpTestSessionPolicy;
class FtpTestResult;

// One measured operation of a test (upload, file size, download or delete).
class IFtpTestCommand
{
public:
    virtual ~IFtpTestCommand() = default;

    // Runs the operation before `deadline` and records its measurements, and its error if any, in `result`.
    virtual void Execute(const FtpTestSessionPolicy& policy, const QelLibrary::QelDomain::Deadline& deadline,
                         FtpTestResult& result) = 0;
};
}  // namespace Ftp
