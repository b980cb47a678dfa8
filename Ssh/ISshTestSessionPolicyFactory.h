#pragma once

#include <memory>
#include <string>

#include "QelLibrary/Reporting/OutputFormat.h"
#include "Ssh/SshTestSessionPolicy.h"

namespace Ssh
{
class ISshTestSessionPolicyFactory
{
public:
    virtual ~ISshTestSessionPolicyFactory() = default;

    // Returns the help text when help was asked for (the policy is left alone); otherwise replaces the policy
    // by a new one built from the input and returns an empty string. Bad input throws
    // QelLibrary::IoHandler::XInvalidTestInputError.
    virtual std::string CreateOrReturnHelpMessage(int argc, const char* const* argv,
                                                  std::unique_ptr<SshTestSessionPolicy>& policy) = 0;
    // After input was refused: the output format it asked for, as far as it was read (json when not).
    virtual QelLibrary::Reporting::OutputFormatEnum GetRequestedOutputFormat() const
    {
        return QelLibrary::Reporting::OutputFormatEnum::Json;
    }
};
}  // namespace Ssh
