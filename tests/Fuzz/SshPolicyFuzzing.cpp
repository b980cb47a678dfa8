#include "SshPolicyFuzzing.h"

#include "FuzzSupport.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "Ssh/SshTestSessionPolicyFactory.h"

namespace Fuzz
{
void BuildSshPolicy(std::string stdinLine, int argc, const char* const* argv)
{
    // One factory for the whole run, as in the program; every input is parsed afresh by the same command.
    static const CommandBuilders builders = BuildersWithScriptedStdin();
    static Ssh::SshTestSessionPolicyFactory factory(
        builders.optionBuilder, builders.commandBuilder,
        std::make_shared<QelLibrary::Networking::UrlComponentsFactory>());
    BuildPolicy<Ssh::SshTestSessionPolicy>(builders, factory, std::move(stdinLine), argc, argv,
                                           [](const Ssh::SshTestSessionPolicy& policy)
                                           { policy.ToString(); });
}
}  // namespace Fuzz
