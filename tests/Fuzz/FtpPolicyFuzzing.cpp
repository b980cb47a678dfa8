/*
 * Builds the FTP monitor's policy for one fuzzer input through the shared BuildPolicy helper. The
 * builders and the factory live in function-local statics, so they are made on the first call and
 * reused for every later input. The scripted standard input is reset per input inside BuildPolicy.
 * A built policy is rendered through its stream operator.
 */
#include "FtpPolicyFuzzing.h"

#include <sstream>

#include "Ftp/FtpTestSessionPolicyFactory.h"
#include "FuzzSupport.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"

namespace Fuzz
{
void BuildFtpPolicy(std::string stdinLine, int argc, const char* const* argv)
{
    // One factory for the whole run, as in the program; every input is parsed afresh by the same command.
    static const CommandBuilders builders = BuildersWithScriptedStdin();
    static Ftp::FtpTestSessionPolicyFactory factory(
        builders.optionBuilder, builders.commandBuilder,
        std::make_shared<QelLibrary::Networking::UrlComponentsFactory>(),
        std::make_shared<QelLibrary::Networking::LinuxNetworkingWrapper>());
    // The lambda writes the policy into a string stream and throws the text away; only a crash or
    // a disallowed exception while rendering counts.
    BuildPolicy<Ftp::FtpTestSessionPolicy>(builders, factory, std::move(stdinLine), argc, argv,
                                           [](const Ftp::FtpTestSessionPolicy& policy)
                                           {
                                               std::ostringstream text;
                                               text << policy;
                                           });
}
}  // namespace Fuzz
