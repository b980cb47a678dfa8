#include "SshPolicyFuzzing.h"

#include "FuzzSupport.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "Ssh/SshTestSessionPolicyFactory.h"

namespace Fuzz
{
namespace
{
// One factory for the whole run, as in the program; every input is parsed afresh by the same command.
struct SshPolicyRig
{
    CommandBuilders builders = BuildersWithScriptedStdin();
    Ssh::SshTestSessionPolicyFactory factory{
        builders.optionBuilder, builders.commandBuilder,
        std::make_shared<QelLibrary::Networking::UrlComponentsFactory>()};
};
}  // namespace

void BuildSshPolicy(std::string stdinLine, int argc, const char* const* argv)
{
    static SshPolicyRig rig;
    rig.builders.stdinHandler->Answer(std::move(stdinLine));
    rig.builders.stdinHandler->requestedTimeouts.clear();
    auto& factory = rig.factory;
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
