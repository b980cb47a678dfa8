/*
 * Checks the FTP test result record. A freshly built result has port zero, no duration for any
 * step, no error and empty error details. When errors are recorded, the first error key is kept
 * and each later key is appended to the details text. A table test also pins the exact external
 * spelling of the metric and error key constants, so renaming a constant cannot silently change
 * the emitted key text.
 */
#include <gtest/gtest.h>

#include "Ftp/FtpTestErrorKeys.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestResultKeys.h"

using Ftp::FtpTestErrorKeys;
using Ftp::FtpTestResult;
using Ftp::FtpTestResultKeys;

TEST(FtpTestResultTest, StartsEmptyWithEveryDurationUnset)
{
    // A default-constructed result; each duration getter is tested in a boolean context, so an
    // unset duration must read as false.
    const FtpTestResult result;
    EXPECT_EQ(result.GetPortNumber(), 0);
    EXPECT_FALSE(result.GetDnsDuration());
    EXPECT_FALSE(result.GetConnectDuration());
    EXPECT_FALSE(result.GetSslDuration());
    EXPECT_FALSE(result.GetUploadDuration());
    EXPECT_FALSE(result.GetFileSizeRetrievalDuration());
    EXPECT_FALSE(result.GetDownloadDuration());
    EXPECT_FALSE(result.GetDeleteDuration());
    EXPECT_FALSE(result.HasError());
    EXPECT_EQ(result.GetErrorDetails(), "");
}

TEST(FtpTestResultTest, FirstErrorWinsAndLaterOnesEndUpInTheDetails)
{
    FtpTestResult result;
    result.SetError(FtpTestErrorKeys::UploadFailureError);
    result.AppendErrorDetails("Upload failed: 553. ");
    // The second SetError leaves GetError on the upload key. Its key is appended right after the
    // details text, with no separator added, so the caller's text carries its own trailing space:
    // "Upload failed: 553. " plus the delete key gives the expected string.
    result.SetError(FtpTestErrorKeys::DeleteFailureError);

    EXPECT_TRUE(result.HasError());
    EXPECT_EQ(result.GetError(), "kq-ftp.results.error.upload.failure");
    EXPECT_EQ(result.GetErrorDetails(), "Upload failed: 553. kq-ftp.results.error.delete.failure");
}

TEST(FtpTestKeysTest, KeysHaveTheirExactExternalSpelling)
{
    const std::pair<std::string, std::string> rows[] = {
        {FtpTestResultKeys::UploadDurationMs, "kq-ftp.results.metrics.upload-time.ms"},
        {FtpTestResultKeys::GetFileSizeDurationMs, "kq-ftp.results.metrics.file-size-time.ms"},
        {FtpTestResultKeys::FileSizeFromGetOperation, "kq-ftp.results.metrics.file-size.number"},
        {FtpTestResultKeys::DownloadedBytesCount, "kq-ftp.results.metrics.download-size.number"},
        {FtpTestErrorKeys::AccessDeniedOrFileUnavailableError,
         "kq-ftp.results.error.access-denied-or-file-unavailable"},
        {FtpTestErrorKeys::CommandFailureAuthenticationTlsError,
         "kq-ftp.results.error.command-failure.authentication-tls"},
        {FtpTestErrorKeys::StorageAllocationExceededError,
         "kq-ftp.results.error.storage-allocation-exceeded"},
        {FtpTestErrorKeys::UploadAccessDeniedOrFileUnavailableError,
         "kq-ftp.results.error.upload.access-denied-or-file-unavailable"},
        {FtpTestErrorKeys::FilesSizeTimeoutError, "kq-ftp.results.error.file-size.timeout"},
        {FtpTestErrorKeys::FileSizeFileUnavailableError, "kq-ftp.results.error.file-size.file-unavailable"},
        {FtpTestErrorKeys::DownloadFileSizeTooLargeError,
         "kq-ftp.results.error.download.file-size-too-large"},
        {FtpTestErrorKeys::DeleteFileNotAllowedError, "kq-ftp.results.error.delete.file-not-allowed"},
        {FtpTestErrorKeys::DeleteFileUnavailableError, "kq-ftp.results.error.delete.file-unavailable"},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so every row whose constant differs from its expected
    // spelling is reported in the same run.
    for (const auto& [actual, expected] : rows)
    {
        EXPECT_EQ(actual, expected);
    }
}
