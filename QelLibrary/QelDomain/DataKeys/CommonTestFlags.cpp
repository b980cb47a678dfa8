/*
 * Defines the flag keys; the prefixes must stay above the values built from them, since they are
 * initialized in definition order.
 */
#include "QelLibrary/QelDomain/DataKeys/CommonTestFlags.h"

namespace QelLibrary::QelDomain::DataKeys::CommonTestFlags
{
namespace
{
const std::string TestCommonPrefix = "test.common.";
const std::string CommonTestFlagPrefix = "common.test.flag.";
}  // namespace

const std::string UseIpv6 = TestCommonPrefix + "use-ipv6";
// Gives "common.test.flag.ignore-file-size-limits", unlike the other flags' "test.common." keys.
const std::string IgnoreFileSizeLimits = CommonTestFlagPrefix + "ignore-file-size-limits";
const std::string DebugOnError = TestCommonPrefix + "debug-on-error";
const std::string IgnoreSslErrors = TestCommonPrefix + "ignore-ssl-errors";
}  // namespace QelLibrary::QelDomain::DataKeys::CommonTestFlags
