#include "FtpPolicyFuzzing.h"

#include <sstream>

#include "Ftp/FtpTestSessionPolicyFactory.h"
#include "FuzzSupport.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"

namespace Fuzz
{
void BuildFtpPolicy(std::string stdinLine, int argc, const char* const* argv)
{
    const CommandBuilders builders = BuildersReading(std::move(stdinLine));
    Ftp::FtpTestSessionPolicyFactory factory(
        builders.optionBuilder, builders.commandBuilder,
        std::make_shared<QelLibrary::Networking::UrlComponentsFactory>(),
        std::make_shared<QelLibrary::Networking::LinuxNetworkingWrapper>());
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
