/*
 * Parses a plugin status line with two regular expressions: one for the whole line, then one
 * performance item at a time from the part after the bar, rejecting any leftover text or repeated
 * label.
 */
#include "TestSupport/NagiosStatusLine.h"

#include <regex>

namespace TestSupport
{
std::map<std::string, std::string> NagiosStatusLine::Values() const
{
    std::map<std::string, std::string> values;
    for (const auto& [label, item] : performanceData)
    {
        values[label] = item.valueAndUnit;
    }
    return values;
}

std::optional<NagiosStatusLine> ParseNagiosStatusLine(const std::string& output)
{
    static const std::regex line(
        R"(^(FTP|FTPS|SFTP|SSH) (OK|WARNING|CRITICAL|UNKNOWN) - ([^|\n]+)(\|([^\n]*))?\n$)");
    static const std::regex item(
        R"(^'([^'=]+)'=(-?[0-9]+(\.[0-9]+)?(s|B)?)(;([0-9.]*);([0-9.]*);(-?[0-9.]*))?( |$))");
    std::smatch parts;
    if (!std::regex_match(output, parts, line))
    {
        return std::nullopt;
    }
    NagiosStatusLine status{parts[1], parts[2], parts[3], {}};
    std::string rest = parts[5];
    // A bar with nothing after it is refused, so "SSH OK - up|\n" gives nothing.
    if (parts[4].matched && rest.empty())
    {
        return std::nullopt;
    }
    while (!rest.empty())
    {
        std::smatch found;
        // Each item must begin where the last one ended because the pattern is anchored;
        // "'time'=0.12s;;;0" yields value "0.12s", empty warning and critical, and minimum "0".
        if (!std::regex_search(rest, found, item) ||
            !status.performanceData
                 .emplace(found[1], NagiosStatusLine::Item{found[2], found[6], found[7], found[8]})
                 .second)
        {
            return std::nullopt;
        }
        rest = found.suffix();
    }
    return status;
}
}  // namespace TestSupport
