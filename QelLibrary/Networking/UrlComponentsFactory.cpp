#include "QelLibrary/Networking/UrlComponentsFactory.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <algorithm>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::Networking
{
namespace
{
const std::string SchemeSeparator = "://";

struct HostAndPort
{
    std::string host;
    std::string port;
};

// Splits off the scheme; returns the text after "://" (or all of `url` when there is no scheme).
std::string TakeScheme(const std::string& url, std::string& scheme)
{
    const std::size_t separator = url.find(SchemeSeparator);
    if (separator == std::string::npos)
    {
        return url;
    }
    scheme = url.substr(0, separator);
    const std::size_t restStart = separator + SchemeSeparator.size();
    if (restStart == url.size())
    {
        throw XBrokenInvariantsError("No hostname. Invalid URL: " + url);
    }
    return url.substr(restStart);
}

std::string DropQueryAndFragment(const std::string& rest)
{
    const std::size_t position = rest.find_first_of("?#");
    if (position == 0)
    {
        throw XBrokenInvariantsError("Url starts with query or fragment. No hostname present.");
    }
    return rest.substr(0, position);
}

// User information belongs to the authority only: an '@' inside the path must not change the host. It ends at
// the last '@' of the authority, so that a password holding '@' (or '?', '#', ':') never becomes the host.
std::size_t UserInformationEnd(const std::string& rest)
{
    const std::size_t authorityEnd = rest.find('/');
    if (authorityEnd == 0)
    {
        return std::string::npos;
    }
    return rest.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd - 1);
}

std::string DropUserInformation(const std::string& rest)
{
    const std::size_t at = UserInformationEnd(rest);
    if (at == std::string::npos)
    {
        return rest;
    }
    if (at + 1 == rest.size())
    {
        throw XBrokenInvariantsError("Url ends after userinfo details. No hostname present.");
    }
    return rest.substr(at + 1);
}

// Returns the host-and-port text and stores the path (from the first '/' on) into `path`.
std::string TakePath(const std::string& rest, std::string& path)
{
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos)
    {
        return rest;
    }
    if (slash == 0)
    {
        throw XBrokenInvariantsError("Host and port string is empty.");
    }
    path = rest.substr(slash);
    return rest.substr(0, slash);
}

void EnsureIpv6Literal(const std::string& host)
{
    in6_addr address{};
    if (host.empty() || ::inet_pton(AF_INET6, host.c_str(), &address) != 1)
    {
        throw XBrokenInvariantsError("Host is supposed to be an IPv6 literal but it's not. host: " + host);
    }
}

std::string PortAfter(const std::string& hostAndPort, std::size_t separator)
{
    return separator == std::string::npos ? std::string() : hostAndPort.substr(separator + 1);
}

// "[literal]" optionally followed by ":port". Anything else after the bracket would silently drop a port
// the user meant to give, so it is refused.
HostAndPort SplitBracketedHost(const std::string& hostAndPort)
{
    const std::size_t closing = hostAndPort.find(']', 1);
    const std::size_t afterClosing = closing + 1;
    const bool isWellFormed = closing != std::string::npos &&
                              (afterClosing == hostAndPort.size() || hostAndPort[afterClosing] == ':');
    if (!isWellFormed)
    {
        throw XBrokenInvariantsError(
            "Ipv6 hostname must be enclosed within square-brackets([<host>]). Invalid url provided:" +
            hostAndPort);
    }
    HostAndPort result{hostAndPort.substr(1, closing - 1), ""};
    EnsureIpv6Literal(result.host);
    if (afterClosing < hostAndPort.size())
    {
        result.port = PortAfter(hostAndPort, afterClosing);
    }
    return result;
}

HostAndPort SplitHostAndPort(const std::string& hostAndPort)
{
    if (!hostAndPort.empty() && hostAndPort.front() == '[')
    {
        return SplitBracketedHost(hostAndPort);
    }
    const auto colons = std::count(hostAndPort.begin(), hostAndPort.end(), ':');
    if (colons >= 2)
    {
        // A bare IPv6 literal: it cannot carry a port without brackets.
        EnsureIpv6Literal(hostAndPort);
        return {hostAndPort, ""};
    }
    const std::size_t separator = hostAndPort.find(':');
    return {hostAndPort.substr(0, separator), PortAfter(hostAndPort, separator)};
}
}  // namespace

std::string RemoveUserInformation(const std::string& url)
{
    const std::size_t separator = url.find(SchemeSeparator);
    const std::size_t restStart = separator == std::string::npos ? 0 : separator + SchemeSeparator.size();
    const std::size_t at = UserInformationEnd(url.substr(restStart));
    return at == std::string::npos ? url : url.substr(0, restStart) + url.substr(restStart + at + 1);
}

void UrlComponentsFactory::Create(const std::string& url, std::unique_ptr<UrlComponents>& out) const
{
    if (url.empty())
    {
        throw XBrokenInvariantsError("URL string is empty.");
    }
    std::string scheme;
    std::string rest = TakeScheme(url, scheme);
    rest = DropUserInformation(rest);
    rest = DropQueryAndFragment(rest);
    std::string path;
    const HostAndPort hostAndPort = SplitHostAndPort(TakePath(rest, path));
    out = std::make_unique<UrlComponents>(scheme, hostAndPort.host, hostAndPort.port, path);
}
}  // namespace QelLibrary::Networking
