#pragma once

#include <curl/curl.h>

#include <functional>
#include <vector>

#include "Ftp/Curl/IFtpTestCurlSession.h"

namespace FtpTests
{
// A session over a real, never-performed easy handle: the operation settings are applied to it for real
// (so option rejections still surface), and the perform's outcome is scripted.
class FakeCurlSession : public Ftp::Curl::IFtpTestCurlSession
{
public:
    FakeCurlSession() : m_handle(curl_easy_init()) {}
    ~FakeCurlSession() override { curl_easy_cleanup(m_handle); }

    CURLcode ResetDefaultAndPerform(const SettingsApplier& operationSettings,
                                    const QelLibrary::QelDomain::Deadline& deadline) override
    {
        timeouts.push_back(deadline.RemainingMs());
        curl_easy_reset(m_handle);
        operationSettings(*this);
        return performCode;
    }
    void* GetRawHandle() const override { return m_handle; }

    CURLcode performCode = CURLE_OK;
    std::vector<int64_t> timeouts;

private:
    CURL* m_handle;
};
}  // namespace FtpTests
