/*
 * Declares the string constants that name the FTP monitor's error codes, one for each failure the
 * monitor tells apart. They fall into groups by step: access and command failures, authentication
 * with and without TLS, then timeout, connection, failure and path variants for upload, file size
 * retrieval, download and delete, and last the server identity mismatches. Each one is a static
 * const std::string, so it can be passed wherever a std::string error is taken, such as
 * FtpTestResult::SetError.
 */
#pragma once

#include <string>

namespace Ftp
{
// Error codes of the FTP monitor beside the common ones. The values are an external interface.
class FtpTestErrorKeys
{
public:
    static const std::string AccessDeniedOrFileUnavailableError;
    static const std::string CommandFailureIncorrectArgumentsError;
    static const std::string CommandFailureAuthenticationError;
    static const std::string CommandFailureAuthenticationTlsError;
    static const std::string UploadConnectionFailureError;
    static const std::string UploadFailureError;
    static const std::string UploadTimeoutError;
    static const std::string StorageAllocationExceededError;
    static const std::string UploadAccessDeniedOrFileUnavailableError;
    static const std::string UploadFilenameNotAllowedError;
    static const std::string UploadFilePathNotFoundError;
    static const std::string FilesSizeTimeoutError;
    static const std::string FileSizeConnectionFailureError;
    static const std::string FileSizeFailureError;
    static const std::string FileSizeFilePathNotFoundError;
    static const std::string FileSizeFileUnavailableError;
    static const std::string DownloadTimeoutError;
    static const std::string DownloadConnectionFailureError;
    static const std::string DownloadFailureError;
    static const std::string DownloadFilePathNotFoundError;
    static const std::string DownloadFileSizeTooLargeError;
    static const std::string DeleteFileNotAllowedError;
    static const std::string DeleteTimeoutError;
    static const std::string DeleteConnectionFailureError;
    static const std::string DeleteFailureError;
    static const std::string DeleteFilePathNotFoundError;
    static const std::string DeleteFileUnavailableError;
    static const std::string HostKeyMismatchError;
    static const std::string PinnedPublicKeyMismatchError;
};
}  // namespace Ftp
