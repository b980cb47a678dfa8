#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QelLibrary/QelDomain/Milliseconds.h"

namespace QelLibrary::Reporting
{
// One run's figures as the monitoring formats report them, built by each monitor from its result record.
// Texts are already fit for output (ReportableText); a figure the result document would leave out is absent.
struct ProbeReport
{
    struct PhaseDuration
    {
        std::string phase;
        int64_t milliseconds = 0;
    };
    struct ByteCount
    {
        std::string operation;
        uint64_t bytes = 0;
    };

    std::string service;   // FTP, FTPS, SFTP or SSH
    std::string protocol;  // the same in lower case, for labels
    std::string testId;
    std::string host;
    uint16_t port = 0;
    std::string errorKey;  // empty when the test passed
    std::string errorDetails;
    std::vector<PhaseDuration> durations;  // in the order the phases ran
    // The FTP document's own total, which leaves the login out so that thresholds stored against it hold.
    std::optional<int64_t> documentTotalMilliseconds;
    std::vector<ByteCount> transfers;
    std::optional<int64_t> exitStatus;

    // Adds the phase when its duration was measured.
    void AddDuration(const std::string& phase, const QelDomain::Milliseconds& duration);
    // The whole run: the phases follow one another without gap, so their sum. Nothing when none was measured.
    std::optional<int64_t> WholeRunMilliseconds() const;
};

// Milliseconds as decimal seconds with three decimals ("0.042"), the unit both formats use.
std::string SecondsText(int64_t milliseconds);
}  // namespace QelLibrary::Reporting
