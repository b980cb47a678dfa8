#include "Ftp/FtpProxyUrl.h"

#include <memory>

#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace Ftp
{
namespace
{
const std::string SchemeSeparator = "://";

std::string EffectiveScheme(const std::string& scheme)
{
    if (scheme.empty())
    {
        return "http";
    }
    if (scheme == "http" || scheme == "https")
    {
        return scheme;
    }
    throw QelLibrary::XBrokenInvariantsError(
        "Unsupported FTP proxy URL scheme. Only http, https, and schemeless HTTP proxy URLs are supported.");
}

uint16_t EffectivePort(const std::string& scheme, uint16_t parsedPort)
{
    if (parsedPort != 0)
    {
        return parsedPort;
    }
    return scheme == "https" ? 443 : 80;
}

std::string BracketedIfIpv6(const std::string& host)
{
    // A host that contains a colon is taken as an IPv6 literal and bracketed, so ::1 becomes
    // [::1]. A host that already starts with '[' is left as it is.
    if (host.find(':') != std::string::npos && host.rfind('[', 0) != 0)
    {
        return "[" + host + "]";
    }
    return host;
}
}  // namespace

FtpProxyUrl::FtpProxyUrl(const std::string& value)
{
    if (value.empty())
    {
        return;
    }
    std::unique_ptr<QelLibrary::Networking::UrlComponents> components;
    QelLibrary::Networking::UrlComponentsFactory().Create(value, components);
    const std::string scheme = EffectiveScheme(components->GetScheme());
    const uint16_t port = EffectivePort(scheme, components->GetPortAsNumber());

    // The members are set only after parsing and the scheme check have passed.
    m_originalValue = value;
    m_effectiveCurlUrl =
        scheme + SchemeSeparator + BracketedIfIpv6(components->GetHost()) + ":" + std::to_string(port);
}

std::string FtpProxyUrl::GetOriginalValueWithoutUserInformation() const
{
    // The user information ends at the last '@' of the value, so that a password holding '@', '/', '?' or '#'
    // is hidden whole; a proxy setting has nothing meaningful after its host that this could cut away.
    const std::size_t at = m_originalValue.rfind('@');
    if (at == std::string::npos)
    {
        return m_originalValue;
    }
    const std::size_t separator = m_originalValue.find(SchemeSeparator);
    const bool separatorBeforeAt = separator != std::string::npos && separator < at;
    const std::string prefix =
        separatorBeforeAt ? m_originalValue.substr(0, separator + SchemeSeparator.size()) : "";
    return prefix + m_originalValue.substr(at + 1);
}
}  // namespace Ftp
