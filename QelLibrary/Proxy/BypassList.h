#pragma once

#include <regex>
#include <string>
#include <vector>

namespace QelLibrary::Proxy
{
// Destinations reached without the proxy. Built from patterns separated by ',' or ';' in which '*' stands for
// any run of characters; each pattern is compiled once into a case-insensitive expression.
class BypassList
{
public:
    struct BypassEntry
    {
        std::string text;
        std::regex expression;
    };

    BypassList() = default;
    explicit BypassList(const std::string& list);

    bool IsEmpty() const { return m_entries.empty(); }
    const std::vector<BypassEntry>& GetEntries() const { return m_entries; }

    // True when some entry occurs anywhere in `url` (an unanchored search, so a pattern may match in the
    // path).
    bool IsBypassed(const std::string& url) const;
    std::string ToString() const;

private:
    std::vector<BypassEntry> m_entries;
};
}  // namespace QelLibrary::Proxy
