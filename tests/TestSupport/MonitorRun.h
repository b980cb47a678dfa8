#pragma once

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestSupport/ProcessRunner.h"

namespace TestSupport
{
// What one run of a monitor left behind, with the parts of its result document the tests look at.
struct MonitorRun
{
    ProcessResult process;
    std::chrono::milliseconds wallTime{0};
    nlohmann::json metrics = nlohmann::json::object();  // the step's MetricData
    nlohmann::json errors = nlohmann::json::object();   // the step's OtherData

    std::string Error() const;
    std::string Details() const;
    bool Has(const std::string& key) const { return metrics.contains(key); }
    int64_t Number(const std::string& key) const { return metrics.at(key).get<int64_t>(); }
    // A duration member must be a plausible count of milliseconds.
    bool HasDuration(const std::string& key) const;
    bool LogHas(const std::string& text) const
    {
        return process.standardError.find(text) != std::string::npos;
    }
};

// Exit status and both outputs, for failure messages.
std::string Describe(const MonitorRun& run);

// Runs `argv`, in which `program` ("ftp_monitor" or "ssh_monitor") does the work, possibly behind a wrapper.
// A document on standard output must validate against docs/<program>.schema.json; a document that does not
// fails the current test, naming what is wrong.
MonitorRun RunMonitor(const std::string& program, const std::vector<std::string>& argv,
                      const ProcessOptions& options = {});
}  // namespace TestSupport
