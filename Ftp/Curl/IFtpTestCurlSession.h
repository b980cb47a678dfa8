#pragma once

#include <curl/curl.h>

#include <functional>

#include "QelLibrary/QelDomain/Deadline.h"

namespace Ftp::Curl
{
// The one libcurl easy handle of a test, connected and logged in, on which every operation is performed.
class IFtpTestCurlSession
{
public:
    // Sets an operation's own options on the session's handle.
    using SettingsApplier = std::function<void(IFtpTestCurlSession&)>;

    virtual ~IFtpTestCurlSession() = default;

    // Restores the session's standing settings, applies `operationSettings` on top and performs once,
    // bounded by `deadline`.
    virtual CURLcode ResetDefaultAndPerform(const SettingsApplier& operationSettings,
                                            const QelLibrary::QelDomain::Deadline& deadline) = 0;
    virtual void* GetRawHandle() const = 0;
};
}  // namespace Ftp::Curl
