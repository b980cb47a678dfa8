/*
 * Implements the platform networking calls behind ILinuxNetworkingWrapper: name resolution,
 * conversion of addresses to and from text, and classification of address literals. Hostnames are
 * resolved asynchronously with getaddrinfo_a, so the wait can be bounded by the caller's deadline,
 * while numeric hosts go straight to getaddrinfo. A lookup that misses the deadline is either
 * cancelled or kept in a process-wide list, because the resolver may still write into it. The text
 * conversions go through inet_pton and inet_ntop, using small helpers that pick the IPv4 or IPv6
 * address field for a family and throw on any other family.
 */
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XTestTimeout.h"

namespace QelLibrary::Networking
{
namespace
{
// True only when inet_pton accepts the whole text as an address of `family`; malformed text
// (result 0) and an unknown family (result -1) both give false.
bool IsTextOfFamily(const std::string& text, int family)
{
    in6_addr buffer{};  // large enough for either family
    return ::inet_pton(family, text.c_str(), &buffer) == 1;
}

// Points at the raw address bytes inside the node's sockaddr, whose layout depends on the family;
// inet_ntop reads from here.
const void* AddressBytesOf(const addrinfo& node)
{
    if (node.ai_family == AF_INET)
    {
        return &reinterpret_cast<const sockaddr_in*>(node.ai_addr)->sin_addr;
    }
    if (node.ai_family == AF_INET6)
    {
        return &reinterpret_cast<const sockaddr_in6*>(node.ai_addr)->sin6_addr;
    }
    throw XBrokenInvariantsError("Unsupported address family: " + std::to_string(node.ai_family));
}

// Points at the address field inside `storage` where inet_pton writes, chosen by the requested
// family; sockaddr_storage is large enough for either layout.
void* AddressFieldOf(sockaddr_storage& storage, AddressFamilyEnum family)
{
    if (family == AddressFamilyEnum::Ipv4)
    {
        return &reinterpret_cast<sockaddr_in*>(&storage)->sin_addr;
    }
    if (family == AddressFamilyEnum::Ipv6)
    {
        return &reinterpret_cast<sockaddr_in6*>(&storage)->sin6_addr;
    }
    throw XBrokenInvariantsError("Cannot convert string to address, unsupported address family : " +
                                 std::to_string(static_cast<int>(family)));
}
// One asynchronous lookup: the request refers to the strings and hints, so they live together.
struct PendingLookup
{
    PendingLookup(std::string hostText, std::string serviceText, const addrinfo& hintsValue)
        : host(std::move(hostText)), service(std::move(serviceText)), hints(hintsValue)
    {
        request.ar_name = host.c_str();
        request.ar_service = service.c_str();
        request.ar_request = &hints;
    }
    // Copying is deleted because request points at this object's own host, service and hints. The
    // object lives on the heap, so those addresses stay fixed while the library holds them.
    PendingLookup(const PendingLookup&) = delete;
    PendingLookup& operator=(const PendingLookup&) = delete;

    std::string host;
    std::string service;
    addrinfo hints;
    gaicb request{};
};

// The C library's lookup thread still writes into an abandoned request when it finishes, so the request is
// kept for the rest of the process (one test, then exit) instead of being freed under it.
void Abandon(std::unique_ptr<PendingLookup> lookup)
{
    static std::vector<std::unique_ptr<PendingLookup>> abandoned;
    // EAI_CANCELED means the library has let go of the request, so it can be freed on return;
    // otherwise it may still be running and is kept.
    if (::gai_cancel(&lookup->request) == EAI_CANCELED)
    {
        return;
    }
    abandoned.push_back(std::move(lookup));
}

// The lookup's status, or EAI_INPROGRESS once the deadline has passed without an answer.
int AwaitLookup(gaicb& request, const QelDomain::Deadline& deadline)
{
    const gaicb* waiting[] = {&request};
    while (true)
    {
        // Checked before the deadline, so a lookup that finished just as time ran out still
        // returns its result.
        const int status = ::gai_error(&request);
        if (status != EAI_INPROGRESS || deadline.IsExpired())
        {
            return status;
        }
        const timespec timeout = deadline.RemainingTimespec();
        // Ends early on completion or a signal; either way the loop looks again.
        ::gai_suspend(waiting, 1, &timeout);
    }
}
}  // namespace

AddressInfoList LinuxNetworkingWrapper::GetAddressInfo(const std::string& host, const std::string& service,
                                                       AddressFamilyEnum family, SocketType type, int flags,
                                                       const QelDomain::Deadline& deadline) const
{
    addrinfo hints{};
    hints.ai_flags = flags;
    hints.ai_family = static_cast<int>(family);
    hints.ai_socktype = static_cast<int>(type);
    addrinfo* chain = nullptr;
    int status = 0;
    if ((flags & AI_NUMERICHOST) != 0)
    {
        // A literal asks no name service: there is nothing to wait for.
        status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &chain);
    }
    else
    {
        // Heap-allocated so the request can outlive this call if the deadline passes.
        auto lookup = std::make_unique<PendingLookup>(host, service, hints);
        gaicb* requests[] = {&lookup->request};
        // GAI_NOWAIT with no sigevent submits the request and returns at once without
        // notification; completion is polled in AwaitLookup.
        status = ::getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr);
        // A failed submission keeps its error status and skips the wait; ar_result then stays null
        // from the zeroed request.
        if (status == 0)
        {
            status = AwaitLookup(lookup->request, deadline);
        }
        // Only a deadline miss leaves EAI_INPROGRESS here. The request is handed to Abandon before
        // throwing, since the resolver may still write into it.
        if (status == EAI_INPROGRESS)
        {
            Abandon(std::move(lookup));
            throw XTestTimeout("Name resolution of " + host + " did not finish within the test timeout.");
        }
        chain = lookup->request.ar_result;
    }
    AddressInfoChain owned(chain);
    // A zero status with an empty chain is reported as a failure too.
    if (status != 0 || !owned)
    {
        throw XNameResolutionError("Failed to resolve hostname: " + host +
                                   ". getaddrinfo() returned: " + ::gai_strerror(status));
    }
    return AddressInfoList(std::move(owned));
}

std::string LinuxNetworkingWrapper::AddressAsString(const addrinfo* node) const
{
    // Both are checked before AddressBytesOf dereferences ai_addr.
    if (!node || !node->ai_addr)
    {
        throw XBrokenInvariantsError("Cannot represent address as string, addrinfo or ai_addr is null.");
    }
    const void* address = AddressBytesOf(*node);
    // INET6_ADDRSTRLEN fits the longest IPv6 text, and therefore any IPv4 text as well.
    char text[INET6_ADDRSTRLEN] = {};
    if (!::inet_ntop(node->ai_family, address, text, sizeof(text)))
    {
        throw XBrokenInvariantsError("inet_ntop failed: " + std::to_string(errno));
    }
    return text;
}

void LinuxNetworkingWrapper::IpStringToAddress(const std::string& ip, AddressFamilyEnum family,
                                               sockaddr_storage& out) const
{
    if (ip.empty())
    {
        throw XBrokenInvariantsError("Cannot convert empty string to address.");
    }
    // Resolved before the memset, so an unsupported family throws with `out` untouched.
    void* field = AddressFieldOf(out, family);
    // Zeroed so the port and the other fields are 0; on a failed conversion `out` is left zeroed
    // with only the family set.
    std::memset(&out, 0, sizeof(out));
    out.ss_family = static_cast<sa_family_t>(family);
    if (::inet_pton(static_cast<int>(family), ip.c_str(), field) != 1)
    {
        throw XBrokenInvariantsError("Cannot convert string to address, ::inet_pton failed. " +
                                     std::to_string(errno));
    }
}

AddressFamilyEnum LinuxNetworkingWrapper::GetAddressType(const std::string& text) const
{
    if (IsTextOfFamily(text, AF_INET))
    {
        return AddressFamilyEnum::Ipv4;
    }
    if (IsTextOfFamily(text, AF_INET6))
    {
        return AddressFamilyEnum::Ipv6;
    }
    return AddressFamilyEnum::Unspecified;
}

bool LinuxNetworkingWrapper::IsValidIpAddress(const std::string& text) const
{
    // Literals only: any hostname yields false.
    return GetAddressType(text) != AddressFamilyEnum::Unspecified;
}
}  // namespace QelLibrary::Networking
