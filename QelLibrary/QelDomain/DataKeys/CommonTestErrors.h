#pragma once

#include <string>

// Error codes written into a result when a test fails. The values are part of the external interface.
namespace QelLibrary::QelDomain::DataKeys::CommonTestErrors
{
extern const std::string DnsResolutionError;
extern const std::string UnknownConnectFailureError;
extern const std::string ConnectTimeoutError;
extern const std::string TooMuchTimeError;
extern const std::string OtherSocketFailure;
extern const std::string RecvFailure;
extern const std::string RecvTimeout;
extern const std::string SecureAuthenticationFailure;
extern const std::string TlsHandshakeTimeout;
extern const std::string SendFailure;
extern const std::string SendTimeout;
extern const std::string MaxDownloadLimitExceeded;
}  // namespace QelLibrary::QelDomain::DataKeys::CommonTestErrors
