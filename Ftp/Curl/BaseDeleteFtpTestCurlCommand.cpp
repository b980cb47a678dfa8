/*
 * Deletes the remote file by sending one raw protocol command as a quote command on a no-body
 * transfer against the server's root URL. BuildDeleteCommand turns the percent-encoded absolute
 * path into the exact command text for the protocol: it decodes the path, refuses control
 * characters, and strips the leading slash for FTP/FTPS or quotes the path for SFTP. A refused
 * path is recorded as a malformed-URL failure with zero duration, without touching the network.
 */
#include "Ftp/Curl/BaseDeleteFtpTestCurlCommand.h"

#include <algorithm>
#include <cctype>

#include "Ftp/Curl/CurlOperationFrame.h"
#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"

namespace Ftp::Curl
{
namespace
{
// Percent-decoding as libcurl applies it to URL paths.
std::string DecodeUrlPath(const std::string& path)
{
    int length = 0;
    // A null handle is passed, so the decoding needs no session; `length` receives the decoded
    // size.
    char* decoded = curl_easy_unescape(nullptr, path.c_str(), static_cast<int>(path.size()), &length);
    if (decoded == nullptr)
    {
        throw QelLibrary::XInvalidOperationError("Failed to decode the remote file path.");
    }
    // The length is used, not the terminator, so an encoded "%00" survives as a zero byte and is
    // then refused by the control-character check.
    std::string text(decoded, static_cast<size_t>(length));
    // Memory from curl_easy_unescape must be released with curl_free before returning.
    curl_free(decoded);
    return text;
}

bool HoldsControlCharacter(const std::string& text)
{
    // The cast to unsigned char keeps bytes above 127 in the range std::iscntrl accepts.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
}

// libcurl's SFTP quote commands split their arguments at blanks unless the path is quoted.
std::string QuotedSftpPath(const std::string& path)
{
    // A path with no blank, tab, quote or backslash goes out unchanged.
    if (path.find_first_of(" \t\"\\") == std::string::npos)
    {
        return path;
    }
    std::string quoted = "\"";
    for (const char c : path)
    {
        // Example: `a b"c` becomes `"a b\"c"`: the quote is escaped and the whole path wrapped in
        // quotes.
        if (c == '"' || c == '\\')
        {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}
}  // namespace

std::string BuildDeleteCommand(FtpTestProtocol protocol, const std::string& absolutePath)
{
    // Example: "/dir/my%20file" decodes to "/dir/my file".
    std::string path = DecodeUrlPath(absolutePath);
    if (HoldsControlCharacter(path))
    {
        return {};
    }
    switch (protocol)
    {
        case FtpTestProtocol::FTP:
        case FtpTestProtocol::FTPS:
            // Over FTP the leading slash is removed, so "/dir/my file" becomes "DELE dir/my file",
            // relative to the login directory.
            if (!path.empty() && path.front() == '/')
            {
                path.erase(0, 1);
            }
            return "DELE " + path;
        case FtpTestProtocol::SFTP:
            // Over SFTP the decoded path stays absolute and is quoted when needed, e.g. `rm
            // "/dir/my file"`.
            return "rm " + QuotedSftpPath(path);
        default:
            // Only the three handled protocols can be deleted; anything else is a programming
            // error and throws.
            throw QelLibrary::XInvalidOperationError(
                "BaseDeleteFtpTestCurlCommand: unsupported protocol for delete.");
    }
}

BaseDeleteFtpTestCurlCommand::BaseDeleteFtpTestCurlCommand(
    std::shared_ptr<IFtpTestCurlSession> curlSession,
    std::shared_ptr<const QelLibrary::Networking::ILinuxNetworkingWrapper> wrapper)
    : m_session(std::move(curlSession)), m_wrapper(std::move(wrapper))
{
    QelLibrary::EnsureNotNull(m_session, "BaseDeleteFtpTestCurlCommand: curlSession cannot be null.");
    QelLibrary::EnsureNotNull(m_wrapper, "BaseDeleteFtpTestCurlCommand: wrapper cannot be null.");
}

void BaseDeleteFtpTestCurlCommand::Execute(const FtpTestSessionPolicy& policy,
                                           const QelLibrary::QelDomain::Deadline& deadline,
                                           FtpTestResult& result)
{
    const std::string command = BuildDeleteCommand(policy.GetProtocol(), policy.GetAbsoluteFilePath());
    // An empty command only arises from the control-character refusal.
    if (command.empty())
    {
        // The same refusal libcurl gives for such a path in the other operations' URLs.
        result.SetDeleteDuration(QelLibrary::QelDomain::Milliseconds(0));
        RecordCurlFailure(FtpTestOperation::Delete, policy.GetProtocol(), CURLE_URL_MALFORMAT, *m_session,
                          result);
        return;
    }
    // The URL names only the server root: the file is identified by the quote command, not by the
    // URL path.
    const std::string rootUrl =
        BuildCurlUrl(policy.GetProtocol(), policy.GetFtpsSecurityMode(), policy.GetHostname(),
                     m_wrapper->GetAddressType(policy.GetHostname()), policy.GetPortNumber(), "/");
    // The list is held here until PerformTimed returns, because the handle keeps a pointer to it
    // while the transfer runs.
    const CurlSlistPointer commands = CreateCurlCommandList(command);
    const TimedPerform perform = PerformTimed(
        *m_session,
        [&rootUrl, &commands](IFtpTestCurlSession& session)
        {
            void* handle = session.GetRawHandle();
            CurlSetOption(handle, CURLOPT_URL, rootUrl.c_str());
            CurlSetOption(handle, CURLOPT_QUOTE, static_cast<void*>(commands.get()));
            // No body is requested, so the transfer only connects and runs the quote command.
            CurlSetOption(handle, CURLOPT_NOBODY, 1L);
        },
        deadline);
    result.SetDeleteDuration(perform.duration);
    // Nothing is recorded when the code is CURLE_OK.
    RecordCurlFailure(FtpTestOperation::Delete, policy.GetProtocol(), perform.code, *m_session, result);
}
}  // namespace Ftp::Curl
