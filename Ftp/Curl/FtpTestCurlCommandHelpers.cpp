/*
 * Helpers for the curl FTP commands: readable option names, error text, owned single-entry slists,
 * a data sink that discards input, reply-code lookup, and the throwers used by the CurlSetOption
 * and CurlGetInfo templates. BuildCurlUrl assembles the target URL from the protocol, an optional
 * IPv6 bracket, the port and the path. Each failure is raised as XInvalidOperationError, apart
 * from reply-code lookup, which returns 0.
 */
#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"

#include <unordered_map>

#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace Ftp::Curl
{
namespace
{
// A function-local static, so the table is built once, on first use. It is keyed by int because
// CURLoption is an enum.
const std::unordered_map<int, std::string>& OptionNames()
{
    static const std::unordered_map<int, std::string> names = {
        {CURLOPT_INFILESIZE, "CURLOPT_INFILESIZE"},
        {CURLOPT_RESUME_FROM, "CURLOPT_RESUME_FROM"},
        {CURLOPT_VERBOSE, "CURLOPT_VERBOSE"},
        {CURLOPT_HEADER, "CURLOPT_HEADER"},
        {CURLOPT_NOPROGRESS, "CURLOPT_NOPROGRESS"},
        {CURLOPT_NOBODY, "CURLOPT_NOBODY"},
        {CURLOPT_UPLOAD, "CURLOPT_UPLOAD"},
        {CURLOPT_TRANSFERTEXT, "CURLOPT_TRANSFERTEXT"},
        {CURLOPT_SSL_VERIFYPEER, "CURLOPT_SSL_VERIFYPEER"},
        {CURLOPT_FRESH_CONNECT, "CURLOPT_FRESH_CONNECT"},
        {CURLOPT_FORBID_REUSE, "CURLOPT_FORBID_REUSE"},
        {CURLOPT_SSL_VERIFYHOST, "CURLOPT_SSL_VERIFYHOST"},
        {CURLOPT_FTP_USE_EPSV, "CURLOPT_FTP_USE_EPSV"},
        {CURLOPT_NOSIGNAL, "CURLOPT_NOSIGNAL"},
        {CURLOPT_FTP_USE_EPRT, "CURLOPT_FTP_USE_EPRT"},
        {CURLOPT_FTP_CREATE_MISSING_DIRS, "CURLOPT_FTP_CREATE_MISSING_DIRS"},
        {CURLOPT_USE_SSL, "CURLOPT_USE_SSL"},
        {CURLOPT_FTPSSLAUTH, "CURLOPT_FTPSSLAUTH"},
        {CURLOPT_FTP_FILEMETHOD, "CURLOPT_FTP_FILEMETHOD"},
        {CURLOPT_SSH_AUTH_TYPES, "CURLOPT_SSH_AUTH_TYPES"},
        {CURLOPT_TIMEOUT_MS, "CURLOPT_TIMEOUT_MS"},
        {CURLOPT_FTP_USE_PRET, "CURLOPT_FTP_USE_PRET"},
        {CURLOPT_WRITEDATA, "CURLOPT_WRITEDATA"},
        {CURLOPT_URL, "CURLOPT_URL"},
        {CURLOPT_PROXY, "CURLOPT_PROXY"},
        {CURLOPT_READDATA, "CURLOPT_READDATA"},
        {CURLOPT_FTPPORT, "CURLOPT_FTPPORT"},
        {CURLOPT_CUSTOMREQUEST, "CURLOPT_CUSTOMREQUEST"},
        {CURLOPT_USERNAME, "CURLOPT_USERNAME"},
        {CURLOPT_PASSWORD, "CURLOPT_PASSWORD"},
        {CURLOPT_PROXYUSERNAME, "CURLOPT_PROXYUSERNAME"},
        {CURLOPT_PROXYPASSWORD, "CURLOPT_PROXYPASSWORD"},
        {CURLOPT_RESOLVE, "CURLOPT_RESOLVE"},
        {CURLOPT_WRITEFUNCTION, "CURLOPT_WRITEFUNCTION"},
        {CURLOPT_READFUNCTION, "CURLOPT_READFUNCTION"},
        {CURLOPT_HEADERFUNCTION, "CURLOPT_HEADERFUNCTION"},
        {CURLOPT_INFILESIZE_LARGE, "CURLOPT_INFILESIZE_LARGE"},
        {CURLOPT_RESUME_FROM_LARGE, "CURLOPT_RESUME_FROM_LARGE"},
        {CURLOPT_PINNEDPUBLICKEY, "CURLOPT_PINNEDPUBLICKEY"},
        {CURLOPT_SSH_HOSTKEYFUNCTION, "CURLOPT_SSH_HOSTKEYFUNCTION"},
        {CURLOPT_SSH_HOSTKEYDATA, "CURLOPT_SSH_HOSTKEYDATA"},
        {CURLOPT_SSL_CTX_FUNCTION, "CURLOPT_SSL_CTX_FUNCTION"},
        {CURLOPT_SSL_CTX_DATA, "CURLOPT_SSL_CTX_DATA"},
    };
    return names;
}
}  // namespace

std::string CurlOptionToString(CURLoption option)
{
    const auto& names = OptionNames();
    const auto found = names.find(static_cast<int>(option));
    // An option missing from the table prints as its plain number, so the message still identifies
    // it.
    return found != names.end() ? found->second : std::to_string(static_cast<int>(option));
}

std::string GetCurlErrorDetails(CURLcode code)
{
    if (code == CURLE_OK)
    {
        // An empty string for success lets callers append details unconditionally.
        return {};
    }
    return curl_easy_strerror(code);
}

CurlSlistPointer CreateCurlCommandList(const std::string& command)
{
    // Appending to nullptr starts a new list; libcurl returns null when allocation fails, which is
    // turned into a throw below.
    CurlSlistPointer list(curl_slist_append(nullptr, command.c_str()));
    if (!list)
    {
        throw QelLibrary::XInvalidOperationError("Failed to create curl command list for FTP operation.");
    }
    return list;
}

size_t NullWriter(char* /*data*/, size_t size, size_t count, void* /*userData*/)
{
    // libcurl treats any return other than size * count as a write error and aborts, so the full
    // amount is reported even though nothing is kept.
    return size * count;
}

long GetServerResponseCode(void* handle)
{
    // A null handle and a failed lookup both give 0, the same value as "no reply received".
    if (handle == nullptr)
    {
        return 0;
    }
    long responseCode = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &responseCode) != CURLE_OK)
    {
        return 0;
    }
    return responseCode;
}

namespace Detail
{
void ThrowNullHandleOnSetOption()
{
    throw QelLibrary::XInvalidOperationError("Failed to set curl option: null curl handle.");
}

void ThrowSetOptionFailure(CURLoption option, CURLcode code)
{
    throw QelLibrary::XInvalidOperationError("Failed to set curl option (" + CurlOptionToString(option) +
                                             "): " + GetCurlErrorDetails(code));
}

void ThrowNullHandleOnGetInfo()
{
    throw QelLibrary::XInvalidOperationError("Failed to get curl info: null curl handle.");
}

// The info item is printed by number, because there is no name table for CURLINFO values.
void ThrowGetInfoFailure(CURLINFO info, CURLcode code)
{
    throw QelLibrary::XInvalidOperationError("Failed to get curl info (" +
                                             std::to_string(static_cast<int>(info)) +
                                             "): " + curl_easy_strerror(code));
}
}  // namespace Detail
}  // namespace Ftp::Curl

namespace Ftp
{
namespace
{
std::string SchemeOf(FtpTestProtocol protocol, FtpsSecurityMode securityMode)
{
    // The security mode only matters for FTPS; FTP and SFTP ignore it.
    switch (protocol)
    {
        case FtpTestProtocol::FTP:
            return "ftp://";
        case FtpTestProtocol::FTPS:
            switch (securityMode)
            {
                case FtpsSecurityMode::Explicit:
                    return "ftp://";
                case FtpsSecurityMode::Implicit:
                    return "ftps://";
                default:
                    throw QelLibrary::XInvalidOperationError("Unsupported FTPS security mode.");
            }
        case FtpTestProtocol::SFTP:
            return "sftp://";
        default:
            throw QelLibrary::XInvalidOperationError("Unsupported FTP test protocol.");
    }
}
}  // namespace

std::string BuildCurlUrl(FtpTestProtocol protocol, FtpsSecurityMode securityMode, const std::string& host,
                         QelLibrary::Networking::AddressFamilyEnum hostType, uint16_t port,
                         const std::string& path)
{
    // Only IPv6 hosts not already bracketed get brackets, and an empty host is left as it is; an
    // IPv4 address or a name never does.
    const bool bracketed =
        hostType == QelLibrary::Networking::AddressFamilyEnum::Ipv6 && !host.empty() && host.front() != '[';
    const std::string hostPart = bracketed ? "[" + host + "]" : host;
    return SchemeOf(protocol, securityMode) + hostPart + ":" + std::to_string(port) + path;
}
}  // namespace Ftp
