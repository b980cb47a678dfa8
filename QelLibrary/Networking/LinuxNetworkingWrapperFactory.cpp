/*
 * Each Create call replaces `out` with a new LinuxNetworkingWrapper, which has no state of its
 * own.
 */
#include "QelLibrary/Networking/LinuxNetworkingWrapperFactory.h"

#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"

namespace QelLibrary::Networking
{
void LinuxNetworkingWrapperFactory::Create(std::shared_ptr<ILinuxNetworkingWrapper>& out) const
{
    out = std::make_shared<LinuxNetworkingWrapper>();
}
}  // namespace QelLibrary::Networking
