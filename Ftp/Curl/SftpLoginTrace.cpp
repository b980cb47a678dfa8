#include "Ftp/Curl/SftpLoginTrace.h"

#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/Curl/MapCurlStatusToTestStatusCode.h"

namespace Ftp::Curl
{
namespace
{
// libcurl's own texts (lib/vssh/libssh2.c, 8.x); it writes the "Initialized" lines once a method succeeded.
constexpr std::string_view kMethodsOffered = "SSH authentication methods available: ";
constexpr std::string_view kKeySucceeded = "Initialized SSH public key authentication";
constexpr std::string_view kKeyFailed = "SSH public key authentication failed: ";
constexpr std::string_view kPasswordSucceeded = "Initialized password authentication";
// libssh2's answer when the server refused the key, as opposed to a key it could not load or sign with.
constexpr std::string_view kKeyRefused = "Username/PublicKey combination invalid";

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}
}  // namespace

void SftpLoginTrace::Install(CURL* handle)
{
    CurlSetOption(handle, CURLOPT_DEBUGFUNCTION, &SftpLoginTrace::OnDebug);
    CurlSetOption(handle, CURLOPT_DEBUGDATA, static_cast<void*>(this));
    CurlSetOption(handle, CURLOPT_VERBOSE, CurlOptionToggle::Enabled);
}

int SftpLoginTrace::OnDebug(CURL* handle, curl_infotype type, char* data, size_t size, void* trace)
{
    auto* self = static_cast<SftpLoginTrace*>(trace);
    if (self == nullptr || data == nullptr)
    {
        return 0;
    }
    try
    {
        if (type == CURLINFO_TEXT)
        {
            self->Scan(std::string_view(data, size));
        }
    }
    catch (...)
    {
        // Called from inside libcurl: nothing may be thrown through it.
    }
    return self->m_debugSink != nullptr ? CurlDebugLoggerCallback(handle, type, data, size, self->m_debugSink)
                                        : 0;
}

void SftpLoginTrace::Scan(std::string_view text)
{
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        ScanLine(text.substr(start, end - start));
        start = end + 1;
    }
}

void SftpLoginTrace::ScanLine(std::string_view line)
{
    if (StartsWith(line, kMethodsOffered))
    {
        m_passwordOffered = line.find("password", kMethodsOffered.size()) != std::string_view::npos;
    }
    else if (StartsWith(line, kKeySucceeded))
    {
        m_succeededMethod = "publickey";
    }
    else if (StartsWith(line, kKeyFailed))
    {
        m_keyFailure = std::string(line.substr(kKeyFailed.size()));
    }
    else if (StartsWith(line, kPasswordSucceeded))
    {
        m_succeededMethod = "password";
    }
}

bool SftpLoginTrace::Record(CURLcode code, const QelLibrary::Crypto::PrivateKey& key, bool withPassword,
                            FtpTestResult& result) const
{
    if (code == CURLE_OK)
    {
        // Without a key, a password was the only method offered.
        result.SetAuthenticationMethod(!m_succeededMethod.empty() ? m_succeededMethod
                                       : key.IsGiven()            ? "publickey"
                                                                  : "password");
        return true;
    }
    if (code != CURLE_LOGIN_DENIED || !key.IsGiven())
    {
        return false;
    }
    std::string errorKey;
    std::string ignored;
    ClassifyCurlFailure(FtpTestOperation::Connect, FtpTestProtocol::SFTP, code, 0, errorKey, ignored);
    result.SetError(errorKey);
    if (!m_keyFailure.empty() && m_keyFailure != kKeyRefused)
    {
        result.AppendErrorDetails(key.UnusableAtLoginDetails(m_keyFailure));
    }
    else
    {
        result.AppendErrorDetails(key.RefusalDetails());
    }
    // libcurl goes on to the password when the key fails and the server offers password login.
    if (withPassword && m_passwordOffered)
    {
        result.AppendErrorDetails(" The password was refused too.");
    }
    return true;
}
}  // namespace Ftp::Curl
