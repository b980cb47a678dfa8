/*
 * Answers name lookups from the scripted literals. Each call is recorded first; it then either
 * throws the name-resolution error or builds an address-info chain from the literals with the
 * requested service.
 */
#include "TestSupport/ScriptedNetworkingWrapper.h"

#include "QelLibrary/Networking/XNameResolutionError.h"
#include "TestSupport/AddressInfoChains.h"

namespace TestSupport
{
QelLibrary::Networking::AddressInfoList ScriptedNetworkingWrapper::GetAddressInfo(
    const std::string& host, const std::string& service, QelLibrary::Networking::AddressFamilyEnum family,
    QelLibrary::Networking::SocketType type, int flags, const QelLibrary::QelDomain::Deadline&) const
{
    // Recorded before the empty check, so failed lookups also appear in GetRequests. m_requests is
    // mutable because this method is const.
    m_requests.push_back({host, service, family, type, flags});
    if (m_answer.empty())
    {
        throw QelLibrary::Networking::XNameResolutionError("Failed to resolve hostname: " + host +
                                                           ". getaddrinfo() returned: scripted failure");
    }
    // The deadline is not used; the answer is immediate.
    return QelLibrary::Networking::AddressInfoList(BuildAddressInfoChain(m_answer, service));
}
}  // namespace TestSupport
