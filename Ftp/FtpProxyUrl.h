#pragma once

#include <string>

namespace Ftp
{
// The HTTP proxy to tunnel through: the setting as the user supplied it, and the scheme://host:port form
// handed to libcurl. Default-constructed or built from an empty text, no proxy is configured.
class FtpProxyUrl
{
public:
    FtpProxyUrl() = default;
    // Accepts http://, https:// and schemeless host[:port] values; throws XBrokenInvariantsError otherwise.
    explicit FtpProxyUrl(const std::string& value);

    bool IsConfigured() const { return !m_originalValue.empty(); }
    const std::string& GetOriginalValue() const { return m_originalValue; }
    const std::string& GetEffectiveCurlUrl() const { return m_effectiveCurlUrl; }

    // The supplied value without its user information, for places where credentials must not appear.
    std::string GetOriginalValueWithoutUserInformation() const;

private:
    std::string m_originalValue;
    std::string m_effectiveCurlUrl;
};
}  // namespace Ftp
