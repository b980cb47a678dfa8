/*
 * Defines the dotted key strings under which both monitors store the results they share: host name
 * and address, error code and details, and timing metrics. Each key is a fixed prefix joined with
 * fixed parts, so HostAddressPort reads "common.results.host.address.port".
 */
#include "QelLibrary/QelDomain/DataKeys/CommonTestResults.h"

namespace QelLibrary::QelDomain::DataKeys::CommonTestResults
{
namespace
{
const std::string CommonResultsPrefix = "common.results.";
// Must stay below CommonResultsPrefix, because namespace-scope objects in one file are initialised
// in the order they are defined.
const std::string CommonResultsMetricsPrefix = CommonResultsPrefix + "metrics.";
}  // namespace

const std::string HostName = CommonResultsPrefix + "host.name";
const std::string HostAddress = CommonResultsPrefix + "host." + "address";
const std::string HostAddressPort = CommonResultsPrefix + "host." + "address" + "." + "port";
// Timing keys sit one level deeper, so this one reads "common.results.metrics.dns.ms".
const std::string DnsDurationMs = CommonResultsMetricsPrefix + "dns." + "ms";
const std::string ConnectDurationMs = CommonResultsMetricsPrefix + "connect." + "ms";
const std::string ErrorCode = CommonResultsPrefix + "error-code";
const std::string ErrorDetails = CommonResultsPrefix + "error-details";
const std::string SslDurationMs = CommonResultsMetricsPrefix + "ssl." + "ms";
const std::string SendDurationMs = CommonResultsMetricsPrefix + "send." + "ms";
const std::string WaitDurationMs = CommonResultsMetricsPrefix + "wait." + "ms";
const std::string DurationMs = CommonResultsMetricsPrefix + "duration." + "ms";
const std::string ReceiveDurationMs = CommonResultsMetricsPrefix + "receive." + "ms";
}  // namespace QelLibrary::QelDomain::DataKeys::CommonTestResults
