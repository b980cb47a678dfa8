#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace TestSupport
{
// The figures of a result document's metric data under the names the monitoring formats give them, read
// independently of the monitors' code so that both can be held against the document.
struct ResultFigures
{
    std::map<std::string, int64_t> phaseMilliseconds;  // "dns", "login", "key_exchange", ...
    std::optional<int64_t> documentTotalMilliseconds;  // the FTP document's duration member
    std::map<std::string, uint64_t> bytes;             // "upload", "file_size", "download", "command_output"
    std::optional<int64_t> exitStatus;

    // The whole run: the sum of the phases; nothing without one.
    std::optional<int64_t> WholeRunMilliseconds() const;
    // Status line performance data as label -> value with unit ("0.042s", "10000B", "0").
    std::map<std::string, std::string> PerformanceData() const;
    // OpenMetrics samples as "name{own label}" -> value, without qel_probe_success and the error.
    std::map<std::string, double> MetricSamples() const;
};

// Throws std::runtime_error naming a member that is neither a figure nor one of the known other members, so
// that a figure added to the documents cannot be forgotten by the formats unnoticed.
ResultFigures FiguresOfDocument(const nlohmann::json& metricData);
}  // namespace TestSupport
