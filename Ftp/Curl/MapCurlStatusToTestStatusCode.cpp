/*
 * Maps a libcurl result and the server's last reply code to an error key and a readable details
 * text for one FTP test operation. A Failure bundles the protocol, code and reply. One classifier
 * per operation tests cases in a fixed order, and the first match wins. A 501 reply is checked
 * before any per-operation rule. Success clears both outputs and returns. Details are libcurl's
 * message, followed by the reply code for FTP and FTPS.
 */
#include "Ftp/Curl/MapCurlStatusToTestStatusCode.h"

#include "Ftp/FtpTestErrorKeys.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"

namespace Ftp::Curl
{
namespace
{
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;

// What the classification looks at besides the operation.
struct Failure
{
    // SFTP never matches HasFtpReply, so its classification rests on the curl code alone.
    FtpTestProtocol protocol;
    CURLcode code;
    long reply;  // 0 when unknown; never set for SFTP

    bool IsFtpFamily() const { return protocol == FtpTestProtocol::FTP || protocol == FtpTestProtocol::FTPS; }
    // Reply codes only count for FTP and FTPS; for SFTP this is always false.
    bool HasFtpReply(long value) const { return IsFtpFamily() && reply == value; }
    // libcurl reports a 421 reply (service not available, the server closes the connection) as timed out,
    // at once: the server refused, no time limit was reached.
    bool IsTimeout() const { return code == CURLE_OPERATION_TIMEDOUT && !HasFtpReply(421); }
    bool IsOneOf(std::initializer_list<CURLcode> codes) const
    {
        for (const CURLcode candidate : codes)
        {
            if (code == candidate)
            {
                return true;
            }
        }
        return false;
    }
};

const std::string& ClassifyConnect(const Failure& failure)
{
    if (failure.IsTimeout())
    {
        return CommonTestErrors::ConnectTimeoutError;
    }
    // TLS handshake and certificate failures map to the common secure-authentication key.
    if (failure.IsOneOf({CURLE_SSL_CONNECT_ERROR, CURLE_SSL_CERTPROBLEM, CURLE_PEER_FAILED_VERIFICATION}))
    {
        return CommonTestErrors::SecureAuthenticationFailure;
    }
    if (failure.code == CURLE_USE_SSL_FAILED)
    {
        // Only FTPS gets the TLS-specific key; for the other protocols the same code maps to the
        // common one.
        return failure.protocol == FtpTestProtocol::FTPS
                   ? FtpTestErrorKeys::CommandFailureAuthenticationTlsError
                   : CommonTestErrors::SecureAuthenticationFailure;
    }
    if (failure.code == CURLE_LOGIN_DENIED || failure.HasFtpReply(530))
    {
        return FtpTestErrorKeys::CommandFailureAuthenticationError;
    }
    return CommonTestErrors::UnknownConnectFailureError;
}

const std::string& ClassifyUpload(const Failure& failure)
{
    if (failure.IsTimeout())
    {
        return FtpTestErrorKeys::UploadTimeoutError;
    }
    if (failure.IsOneOf({CURLE_COULDNT_CONNECT, CURLE_SEND_ERROR, CURLE_RECV_ERROR}))
    {
        return FtpTestErrorKeys::UploadConnectionFailureError;
    }
    // Both 452 and 552 count as storage exhaustion, and are checked before the 550 and 553
    // replies.
    if (failure.HasFtpReply(452) || failure.HasFtpReply(552))
    {
        return FtpTestErrorKeys::StorageAllocationExceededError;
    }
    if (failure.HasFtpReply(550))
    {
        return FtpTestErrorKeys::UploadAccessDeniedOrFileUnavailableError;
    }
    if (failure.HasFtpReply(553))
    {
        return FtpTestErrorKeys::UploadFilenameNotAllowedError;
    }
    return FtpTestErrorKeys::UploadFailureError;
}

const std::string& ClassifyFileSize(const Failure& failure)
{
    if (failure.IsTimeout())
    {
        return FtpTestErrorKeys::FilesSizeTimeoutError;
    }
    if (failure.code == CURLE_REMOTE_FILE_NOT_FOUND)
    {
        return FtpTestErrorKeys::FileSizeFilePathNotFoundError;
    }
    if (failure.IsOneOf({CURLE_REMOTE_ACCESS_DENIED, CURLE_FTP_COULDNT_RETR_FILE}))
    {
        return FtpTestErrorKeys::FileSizeFileUnavailableError;
    }
    if (failure.IsOneOf({CURLE_COULDNT_RESOLVE_PROXY, CURLE_COULDNT_RESOLVE_HOST, CURLE_COULDNT_CONNECT}))
    {
        return FtpTestErrorKeys::FileSizeConnectionFailureError;
    }
    return FtpTestErrorKeys::FileSizeFailureError;
}

const std::string& ClassifyDownload(const Failure& failure)
{
    // Connection errors are tested before time-outs here, so a receive error on a download is a
    // connection failure even when the deadline has passed.
    if (failure.IsOneOf({CURLE_COULDNT_CONNECT, CURLE_SEND_ERROR, CURLE_RECV_ERROR}))
    {
        return FtpTestErrorKeys::DownloadConnectionFailureError;
    }
    if (failure.IsTimeout())
    {
        return FtpTestErrorKeys::DownloadTimeoutError;
    }
    if (failure.code == CURLE_FILESIZE_EXCEEDED)
    {
        return FtpTestErrorKeys::DownloadFileSizeTooLargeError;
    }
    // A 550 reply on download counts as "not found", even when libcurl reports some other code.
    if (failure.code == CURLE_REMOTE_FILE_NOT_FOUND || failure.HasFtpReply(550))
    {
        return FtpTestErrorKeys::DownloadFilePathNotFoundError;
    }
    if (failure.IsOneOf({CURLE_REMOTE_ACCESS_DENIED, CURLE_FTP_COULDNT_RETR_FILE}))
    {
        return FtpTestErrorKeys::AccessDeniedOrFileUnavailableError;
    }
    return FtpTestErrorKeys::DownloadFailureError;
}

const std::string& ClassifyDelete(const Failure& failure)
{
    // A 550 counts as "not found" only together with CURLE_QUOTE_ERROR; a 550 with any other code
    // falls through to the checks below.
    if (failure.code == CURLE_QUOTE_ERROR && failure.HasFtpReply(550))
    {
        return FtpTestErrorKeys::DeleteFilePathNotFoundError;
    }
    if (failure.code == CURLE_REMOTE_ACCESS_DENIED)
    {
        return FtpTestErrorKeys::DeleteFileUnavailableError;
    }
    if (failure.IsTimeout())
    {
        return FtpTestErrorKeys::DeleteTimeoutError;
    }
    if (failure.IsOneOf({CURLE_COULDNT_CONNECT, CURLE_SEND_ERROR, CURLE_RECV_ERROR}))
    {
        return FtpTestErrorKeys::DeleteConnectionFailureError;
    }
    return FtpTestErrorKeys::DeleteFailureError;
}

std::string Classify(FtpTestOperation operation, const Failure& failure)
{
    // 501 takes precedence for every operation; for example a 501 on an upload gives the
    // incorrect-arguments key, not an upload key.
    if (failure.HasFtpReply(501))
    {
        return FtpTestErrorKeys::CommandFailureIncorrectArgumentsError;
    }
    switch (operation)
    {
        case FtpTestOperation::Connect:
            return ClassifyConnect(failure);
        case FtpTestOperation::Upload:
            return ClassifyUpload(failure);
        case FtpTestOperation::FileSize:
            return ClassifyFileSize(failure);
        case FtpTestOperation::Download:
            return ClassifyDownload(failure);
        case FtpTestOperation::Delete:
            return ClassifyDelete(failure);
    }
    // An operation value outside the listed enumerators yields an empty key.
    return {};
}

long ReadReplyCode(void* handle)
{
    long reply = 0;
    // Null handle and failed lookup both give 0, which Describe then leaves out.
    if (handle == nullptr || curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply) != CURLE_OK)
    {
        return 0;
    }
    return reply;
}

std::string Describe(const Failure& failure)
{
    std::string details = curl_easy_strerror(failure.code);
    // For example FTP with CURLE_REMOTE_FILE_NOT_FOUND and reply 550 gives libcurl's message
    // followed by "; FTP response code: 550".
    if (failure.IsFtpFamily() && failure.reply > 0)
    {
        if (!details.empty())
        {
            details += "; ";
        }
        details += "FTP response code: " + std::to_string(failure.reply);
    }
    return details;
}
}  // namespace

void MapCurlStatusToTestStatusCode(FtpTestOperation operation, FtpTestProtocol protocol, CURLcode code,
                                   std::string& errorKey, std::string& errorDetails, void* handle)
{
    // The reply is read only on failure, because success ignores it anyway.
    const long reply = code == CURLE_OK ? 0 : ReadReplyCode(handle);
    ClassifyCurlFailure(operation, protocol, code, reply, errorKey, errorDetails);
}

void ClassifyCurlFailure(FtpTestOperation operation, FtpTestProtocol protocol, CURLcode code, long reply,
                         std::string& errorKey, std::string& errorDetails)
{
    // Both outputs are cleared first, so success leaves both empty.
    errorKey.clear();
    errorDetails.clear();
    if (code == CURLE_OK)
    {
        return;
    }
    const Failure failure{protocol, code, reply};
    std::string key = Classify(operation, failure);
    std::string details = Describe(failure);
    errorKey = std::move(key);
    errorDetails = std::move(details);
}
}  // namespace Ftp::Curl
