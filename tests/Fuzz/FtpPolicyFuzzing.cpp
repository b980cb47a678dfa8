#include "FtpPolicyFuzzing.h"

#include <sstream>

#include "Ftp/FtpTestSessionPolicyFactory.h"
#include "FuzzSupport.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"

namespace Fuzz
{
namespace
{
// One factory for the whole run, as in the program; every input is parsed afresh by the same command.
struct FtpPolicyRig
{
    CommandBuilders builders = BuildersWithScriptedStdin();
    Ftp::FtpTestSessionPolicyFactory factory{
        builders.optionBuilder, builders.commandBuilder,
        std::make_shared<QelLibrary::Networking::UrlComponentsFactory>(),
        std::make_shared<QelLibrary::Networking::LinuxNetworkingWrapper>()};
};
}  // namespace

void BuildFtpPolicy(std::string stdinLine, int argc, const char* const* argv)
{
    static FtpPolicyRig rig;
    rig.builders.stdinHandler->Answer(std::move(stdinLine));
    rig.builders.stdinHandler->requestedTimeouts.clear();
    auto& factory = rig.factory;
    ExpectOnly<QelLibrary::IoHandler::XInvalidTestInputError>::Run(
        [&]
        {
            std::unique_ptr<Ftp::FtpTestSessionPolicy> policy;
            factory.CreateOrReturnHelpMessage(argc, argv, policy);
            if (policy)
            {
                std::ostringstream text;
                text << *policy;
            }
        });
}
}  // namespace Fuzz
