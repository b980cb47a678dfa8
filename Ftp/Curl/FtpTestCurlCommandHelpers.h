#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "Ftp/FtpTestEnums.h"
#include "QelLibrary/Networking/AddressFamilyEnum.h"

namespace Ftp::Curl
{
// Values of libcurl's on/off options.
struct CurlOptionToggle
{
    static constexpr long Enabled = 1;
    static constexpr long Disabled = 0;
};

struct CurlSlistDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlSlistPointer = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// libcurl's symbolic name for the options the monitor sets, the option number in decimal for any other.
std::string CurlOptionToString(CURLoption option);

// Empty for CURLE_OK, libcurl's text for the code otherwise.
std::string GetCurlErrorDetails(CURLcode code);

// A one-entry string list, as used for a raw FTP command or a host-resolve rule.
CurlSlistPointer CreateCurlCommandList(const std::string& command);

// Data sink that accepts and drops every byte it receives.
size_t NullWriter(char* data, size_t size, size_t count, void* userData);

// The last response code the server sent (an FTP reply code such as 550), 0 when there is none.
long GetServerResponseCode(void* handle);

namespace Detail
{
[[noreturn]] void ThrowNullHandleOnSetOption();
[[noreturn]] void ThrowSetOptionFailure(CURLoption option, CURLcode code);
[[noreturn]] void ThrowNullHandleOnGetInfo();
[[noreturn]] void ThrowGetInfoFailure(CURLINFO info, CURLcode code);
}  // namespace Detail

// Sets one option on an easy handle and turns a refusal into XInvalidOperationError naming the option.
template <typename T>
void CurlSetOption(void* handle, CURLoption option, const T& value)
{
    if (handle == nullptr)
    {
        Detail::ThrowNullHandleOnSetOption();
    }
    CURLcode code;
    if constexpr (std::is_integral_v<T>)
    {
        // libcurl reads numeric options as long from its variadic arguments; a narrower int read as long is
        // undefined, so every integer is widened first.
        code = curl_easy_setopt(handle, option, static_cast<long>(value));
    }
    else
    {
        code = curl_easy_setopt(handle, option, value);
    }
    if (code != CURLE_OK)
    {
        Detail::ThrowSetOptionFailure(option, code);
    }
}

// Reads one information item of an easy handle; a failure names the item by its number.
template <typename T>
void CurlGetInfo(void* handle, CURLINFO info, T& out)
{
    if (handle == nullptr)
    {
        Detail::ThrowNullHandleOnGetInfo();
    }
    const CURLcode code = curl_easy_getinfo(handle, info, &out);
    if (code != CURLE_OK)
    {
        Detail::ThrowGetInfoFailure(info, code);
    }
}
}  // namespace Ftp::Curl

namespace Ftp
{
// The libcurl URL of a test target: scheme of the protocol, host (an IPv6 literal in brackets), port always
// written, and the path unchanged. Explicit FTPS uses ftp://, its TLS upgrade being requested by an option.
std::string BuildCurlUrl(FtpTestProtocol protocol, FtpsSecurityMode securityMode, const std::string& host,
                         QelLibrary::Networking::AddressFamilyEnum hostType, uint16_t port,
                         const std::string& path);
}  // namespace Ftp
