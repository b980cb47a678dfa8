#pragma once

#include <cstdint>
#include <string>

namespace QelLibrary::Networking
{
// A validated target: scheme, host (an IPv6 literal without brackets), optional port and absolute path.
// No default port is supplied here; the callers know which one their scheme needs.
class UrlComponents
{
public:
    explicit UrlComponents(const std::string& host);
    UrlComponents(const std::string& scheme, const std::string& host, const std::string& port);
    UrlComponents(const std::string& scheme, const std::string& host, const std::string& port,
                  const std::string& path);

    const std::string& GetScheme() const { return m_scheme; }
    const std::string& GetHost() const { return m_host; }
    const std::string& GetPortAsString() const { return m_portAsString; }
    uint16_t GetPortAsNumber() const { return m_portAsNumber; }
    const std::string& GetAbsolutePath() const { return m_absolutePath; }

    bool operator==(const UrlComponents& other) const;
    bool operator!=(const UrlComponents& other) const { return !(*this == other); }

private:
    std::string m_scheme;
    std::string m_host;
    std::string m_portAsString;
    uint16_t m_portAsNumber = 0;
    std::string m_absolutePath;
};

// Throws XBrokenInvariantsError unless `port` is a decimal number from 1 to 65535 (leading zeros allowed).
void EnsureValidPortNumber(const std::string& port);
}  // namespace QelLibrary::Networking
