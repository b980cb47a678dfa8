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

// Exit status, wall time and both outputs (of standard error its first 16 kB), for failure messages.
std::string Describe(const MonitorRun& run);

// How late a monitor may end after its budget: the process start, the goodbye to the server and the writing
// of the document. The sanitizers slow all of that down. The margin only tells a run that ignores its
// deadline (it hangs or ends seconds late) from one that keeps it on a loaded machine; bench/hostile measures
// how close.
std::chrono::milliseconds LateMargin();

// The run ended within `budget` and the late margin, and, when it reports a time-out (`timedOut`), not before
// the budget: a time-out is never reported while the budget lasts.
void ExpectEndedWithinBudget(const MonitorRun& run, std::chrono::milliseconds budget, bool timedOut);

// Runs `argv`, in which `program` ("ftp_monitor" or "ssh_monitor") does the work, possibly behind a wrapper.
// A document on standard output must validate against docs/<program>.schema.json; a document that does not
// fails the current test, naming what is wrong.
MonitorRun RunMonitor(const std::string& program, const std::vector<std::string>& argv,
                      const ProcessOptions& options = {});
}  // namespace TestSupport
