#pragma once

#include <map>
#include <optional>
#include <string>

namespace TestSupport
{
// A monitoring plugin's output read back by the Monitoring Plugins grammar, independently of the monitors'
// code: "<SERVICE> <STATE> - <summary>[|'label'=value[unit][;warn;crit;min] ...]\n".
struct NagiosStatusLine
{
    struct Item
    {
        std::string valueAndUnit;
        std::string warning;
        std::string critical;
        std::string minimum;
    };

    std::string service;
    std::string state;
    std::string summary;
    std::map<std::string, Item> performanceData;

    // Label -> value with unit, the form ResultFigures::PerformanceData gives.
    std::map<std::string, std::string> Values() const;
};

// Nothing when `output` is not exactly one status line of that grammar (a second line, a stray bar, a label
// given twice, an item that does not parse).
std::optional<NagiosStatusLine> ParseNagiosStatusLine(const std::string& output);
}  // namespace TestSupport
