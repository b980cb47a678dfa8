/*
 * Defines the error keys that FTP tests report, as dotted texts made of a common prefix, then an
 * optional operation or command-failure prefix, then the reason. The keys are namespace-scope
 * strings built during static initialisation. They are assigned after the prefixes, because within
 * one file such strings are constructed in the order they are defined. A key placed above the
 * prefix it uses would concatenate a string that has not been constructed yet.
 */
#include "Ftp/FtpTestErrorKeys.h"

namespace Ftp
{
namespace
{
const std::string ErrorPrefix = "kq-ftp.results.error.";
const std::string CommandFailurePrefix = ErrorPrefix + "command-failure.";
const std::string UploadPrefix = ErrorPrefix + "upload.";
const std::string FileSizePrefix = ErrorPrefix + "file-size.";
const std::string DownloadPrefix = ErrorPrefix + "download.";
const std::string DeletePrefix = ErrorPrefix + "delete.";
}  // namespace

// Keys without an operation prefix sit directly under the common prefix, so this one reads
// kq-ftp.results.error.access-denied-or-file-unavailable.
const std::string FtpTestErrorKeys::AccessDeniedOrFileUnavailableError =
    ErrorPrefix + "access-denied-or-file-unavailable";
const std::string FtpTestErrorKeys::CommandFailureIncorrectArgumentsError =
    CommandFailurePrefix + "incorrect-arguments";
const std::string FtpTestErrorKeys::CommandFailureAuthenticationError =
    CommandFailurePrefix + "authentication";
const std::string FtpTestErrorKeys::CommandFailureAuthenticationTlsError =
    CommandFailurePrefix + "authentication-tls";
const std::string FtpTestErrorKeys::UploadConnectionFailureError = UploadPrefix + "connection-failure";
const std::string FtpTestErrorKeys::UploadFailureError = UploadPrefix + "failure";
const std::string FtpTestErrorKeys::UploadTimeoutError = UploadPrefix + "timeout";
// Unlike the upload keys around it, this key has no upload prefix and reads
// kq-ftp.results.error.storage-allocation-exceeded.
const std::string FtpTestErrorKeys::StorageAllocationExceededError =
    ErrorPrefix + "storage-allocation-exceeded";
const std::string FtpTestErrorKeys::UploadAccessDeniedOrFileUnavailableError =
    UploadPrefix + "access-denied-or-file-unavailable";
const std::string FtpTestErrorKeys::UploadFilenameNotAllowedError = UploadPrefix + "filename-not-allowed";
const std::string FtpTestErrorKeys::UploadFilePathNotFoundError = UploadPrefix + "file-path-not-found";
// Built from the file-size prefix, this key reads kq-ftp.results.error.file-size.timeout.
const std::string FtpTestErrorKeys::FilesSizeTimeoutError = FileSizePrefix + "timeout";
const std::string FtpTestErrorKeys::FileSizeConnectionFailureError = FileSizePrefix + "connection-failure";
const std::string FtpTestErrorKeys::FileSizeFailureError = FileSizePrefix + "failure";
const std::string FtpTestErrorKeys::FileSizeFilePathNotFoundError = FileSizePrefix + "file-path-not-found";
const std::string FtpTestErrorKeys::FileSizeFileUnavailableError = FileSizePrefix + "file-unavailable";
const std::string FtpTestErrorKeys::DownloadTimeoutError = DownloadPrefix + "timeout";
const std::string FtpTestErrorKeys::DownloadConnectionFailureError = DownloadPrefix + "connection-failure";
const std::string FtpTestErrorKeys::DownloadFailureError = DownloadPrefix + "failure";
const std::string FtpTestErrorKeys::DownloadFilePathNotFoundError = DownloadPrefix + "file-path-not-found";
const std::string FtpTestErrorKeys::DownloadFileSizeTooLargeError = DownloadPrefix + "file-size-too-large";
const std::string FtpTestErrorKeys::DeleteFileNotAllowedError = DeletePrefix + "file-not-allowed";
const std::string FtpTestErrorKeys::DeleteTimeoutError = DeletePrefix + "timeout";
const std::string FtpTestErrorKeys::DeleteConnectionFailureError = DeletePrefix + "connection-failure";
const std::string FtpTestErrorKeys::DeleteFailureError = DeletePrefix + "failure";
const std::string FtpTestErrorKeys::DeleteFilePathNotFoundError = DeletePrefix + "file-path-not-found";
const std::string FtpTestErrorKeys::DeleteFileUnavailableError = DeletePrefix + "file-unavailable";
// These identity keys are set by ServerIdentityCheck::Record when the SFTP host key is refused or
// the FTPS pin does not match. They sit directly under the common prefix.
const std::string FtpTestErrorKeys::HostKeyMismatchError = ErrorPrefix + "host-key-mismatch";
const std::string FtpTestErrorKeys::PinnedPublicKeyMismatchError = ErrorPrefix + "pinned-public-key-mismatch";
}  // namespace Ftp
