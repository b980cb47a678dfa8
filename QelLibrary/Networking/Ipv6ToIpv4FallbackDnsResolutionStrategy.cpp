/*
 * Resolves names with a single lookup across both families and then moves the list's cursor to the
 * address to use. An IP literal goes straight to a numeric lookup in its own family. A name is
 * looked up with an unspecified family and then positioned on the requested family. An IPv6
 * request falls back to the first IPv4 node, and the call throws when no node fits.
 */
#include "QelLibrary/Networking/Ipv6ToIpv4FallbackDnsResolutionStrategy.h"

#include <netdb.h>
#include <utility>

#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::Networking
{
namespace
{
// Walks from the head to the first node of `family`; leaves the list on null when there is none.
void PositionOnFirstOf(AddressInfoList& list, AddressFamilyEnum family)
{
    // Starts from the head, so a second search also covers the nodes a first search already
    // passed.
    list.ResetCurrentNode();
    const addrinfo* node = list.GetCurrentNode();
    // Stops on the first node whose family matches, or on null after the last node.
    while (node && node->ai_family != static_cast<int>(family))
    {
        node = list.Next();
    }
}
}  // namespace

Ipv6ToIpv4FallbackDnsResolutionStrategy::Ipv6ToIpv4FallbackDnsResolutionStrategy(
    std::shared_ptr<ILinuxNetworkingWrapper> wrapper)
    : m_wrapper(std::move(wrapper))
{
    // A null wrapper is refused, so both Resolve overloads can use it without a check.
    QelLibrary::EnsureNotNull(m_wrapper, "Linux networking wrapper cannot be null");
}

AddressInfoList Ipv6ToIpv4FallbackDnsResolutionStrategy::Resolve(const std::string& hostname,
                                                                 const std::string& service,
                                                                 AddressFamilyEnum family,
                                                                 const QelDomain::Deadline& deadline)
{
    // Forwards with stream sockets, so both overloads share one path.
    return Resolve(hostname, service, family, SocketType::Stream, deadline);
}

AddressInfoList Ipv6ToIpv4FallbackDnsResolutionStrategy::Resolve(const std::string& hostname,
                                                                 const std::string& service,
                                                                 AddressFamilyEnum family, SocketType type,
                                                                 const QelDomain::Deadline& deadline)
{
    // An empty name throws before any lookup is made.
    if (hostname.empty())
    {
        throw XNameResolutionError("Hostname cannot be empty.");
    }
    // A family other than Unspecified marks the text as an IPv4 or IPv6 literal.
    const AddressFamilyEnum literalFamily = m_wrapper->GetAddressType(hostname);
    if (literalFamily != AddressFamilyEnum::Unspecified)
    {
        // A literal needs no name service and keeps its own family whatever was requested.
        const int flags = AI_NUMERICHOST | (service.empty() ? 0 : AI_NUMERICSERV);
        // AI_NUMERICSERV is set only when a service is given, so an empty service is never subject
        // to the numeric-service rule.
        return m_wrapper->GetAddressInfo(hostname, service, literalFamily, type, flags, deadline);
    }
    // A single lookup for both families gives the fallback below both kinds of address.
    // AI_ADDRCONFIG limits results to families the host has configured, and AI_CANONNAME asks for
    // the canonical name.
    AddressInfoList list = m_wrapper->GetAddressInfo(hostname, service, AddressFamilyEnum::Unspecified, type,
                                                     AI_CANONNAME | AI_ADDRCONFIG, deadline);
    // With Unspecified requested, the list stays on its head node.
    if (family != AddressFamilyEnum::Unspecified)
    {
        PositionOnFirstOf(list, family);
        // The fallback runs only for IPv6. A name with only IPv4 addresses ends up on its first
        // IPv4 node, while an IPv4 request on a name with only IPv6 addresses stays on null.
        if (!list.GetCurrentNode() && family == AddressFamilyEnum::Ipv6)
        {
            PositionOnFirstOf(list, AddressFamilyEnum::Ipv4);
        }
    }
    // Covers a requested family with no match after any fallback, and also a wrapper result whose
    // cursor is null.
    if (!list.GetCurrentNode())
    {
        throw XNameResolutionError("No IP address found for the hostname: " + hostname);
    }
    return list;
}
}  // namespace QelLibrary::Networking
