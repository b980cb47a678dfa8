#pragma once

#include <memory>
#include <string>

#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/Reporting/OutputFormat.h"

namespace Ftp
{
class IFtpTestSessionPolicyFactory
{
public:
    virtual ~IFtpTestSessionPolicyFactory() = default;

    // Returns the help text when help was requested (the policy handle is left alone); otherwise stores a new
    // policy into `policy` and returns an empty string. Throws XInvalidTestInputError for unusable input.
    virtual std::string CreateOrReturnHelpMessage(int argc, const char* const* argv,
                                                  std::unique_ptr<FtpTestSessionPolicy>& policy) = 0;
    // After input was refused: the output format it asked for, as far as it was read (json when not).
    virtual QelLibrary::Reporting::OutputFormatEnum GetRequestedOutputFormat() const
    {
        return QelLibrary::Reporting::OutputFormatEnum::Json;
    }
};
}  // namespace Ftp
