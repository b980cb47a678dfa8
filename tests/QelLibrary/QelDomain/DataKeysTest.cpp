#include <gtest/gtest.h>

#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestFlags.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestOptions.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestResults.h"

namespace Keys = QelLibrary::QelDomain::DataKeys;

// The keys are an external interface; the rows are the ones whose spelling is easy to get wrong.
TEST(CommonDataKeysTest, KeysHaveTheirExactExternalSpelling)
{
    const std::pair<std::string, std::string> rows[] = {
        {Keys::CommonTestOptions::MaxDownloadBytes, "common.test.max-downloads-bytes"},
        {Keys::CommonTestErrors::TlsHandshakeTimeout, "common.results.error.other.tls-handshake-timeout"},
        {Keys::CommonTestErrors::OtherSocketFailure, "common.results.error.other-socket-failure"},
        {Keys::CommonTestErrors::TooMuchTimeError, "common.results.error.other.too-much-time"},
        {Keys::CommonTestErrors::MaxDownloadLimitExceeded,
         "common.results.error.max-download-limit-exceeded"},
        {Keys::CommonTestFlags::IgnoreFileSizeLimits, "common.test.flag.ignore-file-size-limits"},
        {Keys::CommonTestFlags::UseIpv6, "test.common.use-ipv6"},
        {Keys::CommonTestOptions::TestId, "common.test.test-id"},
        {Keys::CommonTestOptions::ProxyBypassList, "test.proxy.bypass-list"},
        {Keys::CommonTestOptions::Url, "test.common.url"},
        {Keys::CommonTestResults::HostAddressPort, "common.results.host.address.port"},
        {Keys::CommonTestResults::DnsDurationMs, "common.results.metrics.dns.ms"},
        {Keys::CommonTestResults::ErrorDetails, "common.results.error-details"},
        {Keys::CommonTestResults::ReceiveDurationMs, "common.results.metrics.receive.ms"},
    };
    for (const auto& [actual, expected] : rows)
    {
        EXPECT_EQ(actual, expected);
    }
}
