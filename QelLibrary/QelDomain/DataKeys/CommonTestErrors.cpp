/*
 * Defines the result error codes from a shared prefix. Namespace-scope strings in one file are
 * initialized in the order they are defined, so the prefixes must stay above the values built from
 * them.
 */
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"

namespace QelLibrary::QelDomain::DataKeys::CommonTestErrors
{
namespace
{
const std::string CommonErrorPrefix = "common.results.error.";
const std::string OtherCommonErrorPrefix = CommonErrorPrefix + "other.";
}  // namespace

const std::string DnsResolutionError = CommonErrorPrefix + "dns-resolution-failure";
const std::string UnknownConnectFailureError = CommonErrorPrefix + "unknown-connect-failure";
const std::string ConnectTimeoutError = CommonErrorPrefix + "connect-timeout";
const std::string TooMuchTimeError = CommonErrorPrefix + "other.too-much-time";
// Gives "common.results.error.other-socket-failure", directly under the common prefix rather than
// under "other.".
const std::string OtherSocketFailure = CommonErrorPrefix + "other-socket-failure";
const std::string RecvFailure = CommonErrorPrefix + "recv-failure";
const std::string RecvTimeout = CommonErrorPrefix + "recv-timeout";
const std::string SecureAuthenticationFailure = CommonErrorPrefix + "secure-authentication-failure";
// Gives "common.results.error.other.tls-handshake-timeout".
const std::string TlsHandshakeTimeout = OtherCommonErrorPrefix + "tls-handshake-timeout";
const std::string SendFailure = CommonErrorPrefix + "send-failure";
const std::string SendTimeout = CommonErrorPrefix + "send-timeout";
const std::string MaxDownloadLimitExceeded = CommonErrorPrefix + "max-download-limit-exceeded";
}  // namespace QelLibrary::QelDomain::DataKeys::CommonTestErrors
