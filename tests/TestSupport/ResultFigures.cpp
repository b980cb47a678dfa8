/*
 * Translates a monitor's MetricData into figures and renders them in two reporting shapes, as a
 * reference for the report formats. FiguresOfDocument sorts each member through the lookup tables
 * into phase times, byte counts, the document total or the exit status, and throws on any member
 * it cannot place. PerformanceData and MetricSamples then build labelled texts or numbers from
 * those figures, and both derive the whole-run time from the phases.
 */
#include "TestSupport/ResultFigures.h"

#include "QelLibrary/Reporting/ProbeReport.h"

#include <set>
#include <stdexcept>

namespace TestSupport
{
namespace
{
using QelLibrary::Reporting::SecondsText;

// Millisecond members mapped to the phase label used in both outputs.
const std::map<std::string, std::string> PhaseOfKey = {
    {"common.results.metrics.dns.ms", "dns"},
    {"common.results.metrics.connect.ms", "connect"},
    {"common.results.metrics.ssl.ms", "ssl"},
    {"kq-ftp.results.metrics.login-time.ms", "login"},
    {"kq-ftp.results.metrics.upload-time.ms", "upload"},
    {"kq-ftp.results.metrics.file-size-time.ms", "file_size"},
    {"kq-ftp.results.metrics.download-time.ms", "download"},
    {"kq-ftp.results.metrics.delete-time.ms", "delete"},
    {"kq-ssh.results.metrics.banner-exchange.ms", "banner_exchange"},
    {"kq-ssh.results.metrics.key-exchange.ms", "key_exchange"},
    {"kq-ssh.results.metrics.service-request-exchange.ms", "service_request"},
    {"kq-ssh.results.metrics.authentication.ms", "authentication"},
    {"kq-ssh.results.metrics.command-execution.ms", "command_execution"},
};
// Byte-count members mapped to the operation named in the labels.
const std::map<std::string, std::string> OperationOfKey = {
    {"kq-ftp.results.metrics.upload-size.number", "upload"},
    {"kq-ftp.results.metrics.file-size.number", "file_size"},
    {"kq-ftp.results.metrics.download-size.number", "download"},
    {"kq-ssh.results.metrics.command-execution.result-size.number", "command_output"},
};
const std::string DocumentTotalKey = "common.results.metrics.duration.ms";
const std::string ExitStatusKey = "kq-ssh.results.metrics.command-execution.return-code.number";
// Members the formats do not carry: who was tested and who answered (the server's host key or certificate,
// the TLS session), how the login went in, and the captured output.
const std::set<std::string> OtherKeys = {
    "common.test.test-id",
    "common.results.host.name",
    "common.results.host.address",
    "common.results.host.address.port",
    "kq-ssh.results.metrics.host-fingerprint.hex-encoded",
    "kq-ssh.results.metrics.host-key-type",
    "kq-ftp.results.metrics.host-fingerprint.hex-encoded",
    "kq-ftp.results.metrics.host-key-type",
    "kq-ftp.results.metrics.tls.certificate.not-after",
    "kq-ftp.results.metrics.tls.certificate.days-left.number",
    "kq-ftp.results.metrics.tls.certificate.subject",
    "kq-ftp.results.metrics.tls.certificate.issuer",
    "kq-ftp.results.metrics.tls.certificate.sha256-fingerprint.hex-encoded",
    "kq-ftp.results.metrics.tls.certificate.verify-result",
    "kq-ftp.results.metrics.tls.version",
    "kq-ftp.results.metrics.tls.cipher",
    "kq-ssh.results.metrics.authentication-method",
    "kq-ftp.results.metrics.authentication-method",
    "kq-ssh.results.metrics.command-execution.result",
};
}  // namespace

std::optional<int64_t> ResultFigures::WholeRunMilliseconds() const
{
    // Nothing when no phase was measured, so no whole-run figure appears rather than a zero.
    if (phaseMilliseconds.empty())
    {
        return std::nullopt;
    }
    // The sum of the phases, not the document total: dns 3, connect 10 and login 40 give 53.
    int64_t total = 0;
    for (const auto& [phase, milliseconds] : phaseMilliseconds)
    {
        total += milliseconds;
    }
    return total;
}

std::map<std::string, std::string> ResultFigures::PerformanceData() const
{
    std::map<std::string, std::string> data;
    if (const auto wholeRun = WholeRunMilliseconds())
    {
        data["time"] = SecondsText(*wholeRun) + "s";
    }
    for (const auto& [phase, milliseconds] : phaseMilliseconds)
    {
        data[phase] = SecondsText(milliseconds) + "s";
    }
    if (documentTotalMilliseconds)
    {
        // The document's own total goes out as a separate "duration" label next to the phase-sum
        // "time".
        data["duration"] = SecondsText(*documentTotalMilliseconds) + "s";
    }
    for (const auto& [operation, count] : bytes)
    {
        // A byte count gets the unit B, so an upload of 1024 gives "upload_bytes" = "1024B"; the
        // exit status has no unit.
        data[operation + "_bytes"] = std::to_string(count) + "B";
    }
    if (exitStatus)
    {
        data["exit_status"] = std::to_string(*exitStatus);
    }
    return data;
}

std::map<std::string, double> ResultFigures::MetricSamples() const
{
    std::map<std::string, double> samples;
    if (const auto wholeRun = WholeRunMilliseconds())
    {
        // Seconds as a fraction, so 53 ms gives 0.053; the document total has no sample here.
        samples["qel_probe_duration_seconds"] = static_cast<double>(*wholeRun) / 1000;
    }
    for (const auto& [phase, milliseconds] : phaseMilliseconds)
    {
        // The phase goes into the sample name as a label, e.g.
        // "qel_phase_duration_seconds{phase=dns}".
        samples["qel_phase_duration_seconds{phase=" + phase + "}"] = static_cast<double>(milliseconds) / 1000;
    }
    for (const auto& [operation, count] : bytes)
    {
        samples["qel_transfer_bytes{operation=" + operation + "}"] = static_cast<double>(count);
    }
    if (exitStatus)
    {
        samples["qel_ssh_exit_status"] = static_cast<double>(*exitStatus);
    }
    return samples;
}

ResultFigures FiguresOfDocument(const nlohmann::json& metricData)
{
    ResultFigures figures;
    for (const auto& [key, value] : metricData.items())
    {
        // The tables are checked in order, so each key is placed once; get throws when the value
        // is not a number.
        if (const auto phase = PhaseOfKey.find(key); phase != PhaseOfKey.end())
        {
            figures.phaseMilliseconds[phase->second] = value.get<int64_t>();
        }
        else if (const auto operation = OperationOfKey.find(key); operation != OperationOfKey.end())
        {
            figures.bytes[operation->second] = value.get<uint64_t>();
        }
        else if (key == DocumentTotalKey)
        {
            figures.documentTotalMilliseconds = value.get<int64_t>();
        }
        else if (key == ExitStatusKey)
        {
            figures.exitStatus = value.get<int64_t>();
        }
        else if (OtherKeys.count(key) == 0)
        {
            // A member that is in no table and not in OtherKeys stops the conversion, so a new
            // document member needs a place here before the tests pass.
            throw std::runtime_error("The formats do not know the document member " + key);
        }
    }
    return figures;
}

}  // namespace TestSupport
