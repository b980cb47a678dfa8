#include "SshPolicyFuzzing.h"

#include "FuzzSupport.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "Ssh/SshTestSessionPolicyFactory.h"

namespace Fuzz
{
void BuildSshPolicy(std::string stdinLine, int argc, const char* const* argv)
{
    const CommandBuilders builders = BuildersReading(std::move(stdinLine));
    Ssh::SshTestSessionPolicyFactory factory(
        builders.optionBuilder, builders.commandBuilder,
        std::make_shared<QelLibrary::Networking::UrlComponentsFactory>());
    ExpectOnly<QelLibrary::IoHandler::XInvalidTestInputError>::Run(
        [&]
        {
            std::unique_ptr<Ssh::SshTestSessionPolicy> policy;
            factory.CreateOrReturnHelpMessage(argc, argv, policy);
            if (policy)
            {
                policy->ToString();
            }
        });
}
}  // namespace Fuzz
