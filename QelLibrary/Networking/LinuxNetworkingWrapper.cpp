#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <cerrno>
#include <cstring>

#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::Networking
{
namespace
{
bool IsTextOfFamily(const std::string& text, int family)
{
    in6_addr buffer{};  // large enough for either family
    return ::inet_pton(family, text.c_str(), &buffer) == 1;
}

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
}  // namespace

AddressInfoList LinuxNetworkingWrapper::GetAddressInfo(const std::string& host, const std::string& service,
                                                       AddressFamilyEnum family, SocketType type,
                                                       int flags) const
{
    addrinfo hints{};
    hints.ai_flags = flags;
    hints.ai_family = static_cast<int>(family);
    hints.ai_socktype = static_cast<int>(type);
    addrinfo* chain = nullptr;
    const int result = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &chain);
    AddressInfoChain owned(chain);
    if (result != 0 || !owned)
    {
        throw XNameResolutionError("Failed to resolve hostname: " + host +
                                   ". getaddrinfo() returned: " + ::gai_strerror(result));
    }
    return AddressInfoList(std::move(owned));
}

std::string LinuxNetworkingWrapper::AddressAsString(const addrinfo* node) const
{
    if (!node || !node->ai_addr)
    {
        throw XBrokenInvariantsError("Cannot represent address as string, addrinfo or ai_addr is null.");
    }
    const void* address = AddressBytesOf(*node);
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
    void* field = AddressFieldOf(out, family);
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
    return GetAddressType(text) != AddressFamilyEnum::Unspecified;
}
}  // namespace QelLibrary::Networking
