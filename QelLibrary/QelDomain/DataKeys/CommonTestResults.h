#pragma once

#include <string>

// Result members shared by both monitors. The values are part of the external interface.
namespace QelLibrary::QelDomain::DataKeys::CommonTestResults
{
extern const std::string HostName;
extern const std::string HostAddress;
extern const std::string HostAddressPort;
extern const std::string DnsDurationMs;
extern const std::string ConnectDurationMs;
extern const std::string ErrorCode;
extern const std::string ErrorDetails;
extern const std::string SslDurationMs;
extern const std::string SendDurationMs;
extern const std::string WaitDurationMs;
extern const std::string DurationMs;
extern const std::string ReceiveDurationMs;
}  // namespace QelLibrary::QelDomain::DataKeys::CommonTestResults
