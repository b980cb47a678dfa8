#pragma once

#include <string>

// Boolean test settings. The values are part of the external interface.
namespace QelLibrary::QelDomain::DataKeys::CommonTestFlags
{
extern const std::string UseIpv6;
extern const std::string IgnoreFileSizeLimits;
extern const std::string DebugOnError;
extern const std::string IgnoreSslErrors;
}  // namespace QelLibrary::QelDomain::DataKeys::CommonTestFlags
