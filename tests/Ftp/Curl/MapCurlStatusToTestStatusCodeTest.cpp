#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ftp/Curl/MapCurlStatusToTestStatusCode.h"
#include "Ftp/FtpTestErrorKeys.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"

using Ftp::FtpTestErrorKeys;
using Ftp::FtpTestOperation;
using Ftp::FtpTestProtocol;
using Ftp::Curl::ClassifyCurlFailure;
using Ftp::Curl::MapCurlStatusToTestStatusCode;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;

namespace
{
constexpr auto FTP = FtpTestProtocol::FTP;
constexpr auto FTPS = FtpTestProtocol::FTPS;
constexpr auto SFTP = FtpTestProtocol::SFTP;

struct Row
{
    FtpTestOperation operation;
    FtpTestProtocol protocol;
    int code;
    long reply;  // 0: the handle is absent or the server sent no reply
    const std::string& key;
};

std::string Describe(const Row& row)
{
    return "operation " + std::to_string(static_cast<int>(row.operation)) + ", protocol " +
           std::to_string(static_cast<int>(row.protocol)) + ", code " + std::to_string(row.code) +
           ", reply " + std::to_string(row.reply);
}

// Rows that depend on the code alone also hold with the handle absent, which is checked for them below.
const std::vector<Row>& Rows()
{
    using Op = FtpTestOperation;
    static const std::vector<Row> rows = {
        // reply 501 wins over every operation's own rule, for the FTP family only
        {Op::Connect, FTP, 67, 501, FtpTestErrorKeys::CommandFailureIncorrectArgumentsError},
        {Op::Upload, FTPS, 28, 501, FtpTestErrorKeys::CommandFailureIncorrectArgumentsError},
        {Op::Delete, FTP, 21, 501, FtpTestErrorKeys::CommandFailureIncorrectArgumentsError},
        {Op::Download, SFTP, 78, 501, FtpTestErrorKeys::DownloadFilePathNotFoundError},
        // connect
        {Op::Connect, FTP, 28, 0, CommonTestErrors::ConnectTimeoutError},
        {Op::Connect, FTPS, 35, 0, CommonTestErrors::SecureAuthenticationFailure},
        {Op::Connect, FTPS, 58, 0, CommonTestErrors::SecureAuthenticationFailure},
        {Op::Connect, FTPS, 60, 0, CommonTestErrors::SecureAuthenticationFailure},
        {Op::Connect, FTPS, 64, 0, FtpTestErrorKeys::CommandFailureAuthenticationTlsError},
        {Op::Connect, FTP, 64, 0, CommonTestErrors::SecureAuthenticationFailure},
        {Op::Connect, SFTP, 64, 0, CommonTestErrors::SecureAuthenticationFailure},
        {Op::Connect, SFTP, 67, 0, FtpTestErrorKeys::CommandFailureAuthenticationError},
        {Op::Connect, FTP, 8, 530, FtpTestErrorKeys::CommandFailureAuthenticationError},
        {Op::Connect, SFTP, 8, 530, CommonTestErrors::UnknownConnectFailureError},
        {Op::Connect, FTP, 7, 0, CommonTestErrors::UnknownConnectFailureError},
        {Op::Connect, SFTP, 2, 0, CommonTestErrors::UnknownConnectFailureError},
        // upload
        {Op::Upload, FTP, 28, 550, FtpTestErrorKeys::UploadTimeoutError},
        {Op::Upload, FTP, 7, 0, FtpTestErrorKeys::UploadConnectionFailureError},
        {Op::Upload, FTPS, 55, 0, FtpTestErrorKeys::UploadConnectionFailureError},
        {Op::Upload, SFTP, 56, 0, FtpTestErrorKeys::UploadConnectionFailureError},
        {Op::Upload, SFTP, 9, 553, FtpTestErrorKeys::UploadFailureError},
        {Op::Upload, FTP, 25, 452, FtpTestErrorKeys::StorageAllocationExceededError},
        {Op::Upload, FTPS, 25, 552, FtpTestErrorKeys::StorageAllocationExceededError},
        {Op::Upload, FTP, 25, 550, FtpTestErrorKeys::UploadAccessDeniedOrFileUnavailableError},
        {Op::Upload, FTP, 25, 553, FtpTestErrorKeys::UploadFilenameNotAllowedError},
        {Op::Upload, FTP, 25, 0, FtpTestErrorKeys::UploadFailureError},
        // file size: the reply plays no part
        {Op::FileSize, FTP, 28, 0, FtpTestErrorKeys::FilesSizeTimeoutError},
        {Op::FileSize, FTP, 78, 0, FtpTestErrorKeys::FileSizeFilePathNotFoundError},
        {Op::FileSize, SFTP, 9, 0, FtpTestErrorKeys::FileSizeFileUnavailableError},
        {Op::FileSize, FTP, 19, 0, FtpTestErrorKeys::FileSizeFileUnavailableError},
        {Op::FileSize, FTP, 5, 0, FtpTestErrorKeys::FileSizeConnectionFailureError},
        {Op::FileSize, FTP, 6, 0, FtpTestErrorKeys::FileSizeConnectionFailureError},
        {Op::FileSize, FTPS, 7, 0, FtpTestErrorKeys::FileSizeConnectionFailureError},
        {Op::FileSize, FTP, 56, 0, FtpTestErrorKeys::FileSizeFailureError},
        {Op::FileSize, FTP, 55, 550, FtpTestErrorKeys::FileSizeFailureError},
        // download
        {Op::Download, FTP, 7, 550, FtpTestErrorKeys::DownloadConnectionFailureError},
        {Op::Download, SFTP, 55, 0, FtpTestErrorKeys::DownloadConnectionFailureError},
        {Op::Download, FTP, 56, 0, FtpTestErrorKeys::DownloadConnectionFailureError},
        {Op::Download, FTP, 28, 0, FtpTestErrorKeys::DownloadTimeoutError},
        {Op::Download, SFTP, 63, 0, FtpTestErrorKeys::DownloadFileSizeTooLargeError},
        {Op::Download, SFTP, 78, 0, FtpTestErrorKeys::DownloadFilePathNotFoundError},
        {Op::Download, FTPS, 19, 550, FtpTestErrorKeys::DownloadFilePathNotFoundError},
        {Op::Download, SFTP, 19, 550, FtpTestErrorKeys::AccessDeniedOrFileUnavailableError},
        {Op::Download, FTP, 9, 0, FtpTestErrorKeys::AccessDeniedOrFileUnavailableError},
        {Op::Download, FTP, 23, 0, FtpTestErrorKeys::DownloadFailureError},
        // delete
        {Op::Delete, FTP, 21, 550, FtpTestErrorKeys::DeleteFilePathNotFoundError},
        {Op::Delete, SFTP, 21, 0, FtpTestErrorKeys::DeleteFailureError},
        {Op::Delete, FTP, 21, 0, FtpTestErrorKeys::DeleteFailureError},
        {Op::Delete, FTP, 9, 0, FtpTestErrorKeys::DeleteFileUnavailableError},
        {Op::Delete, FTP, 28, 0, FtpTestErrorKeys::DeleteTimeoutError},
        {Op::Delete, FTP, 7, 0, FtpTestErrorKeys::DeleteConnectionFailureError},
        {Op::Delete, SFTP, 55, 0, FtpTestErrorKeys::DeleteConnectionFailureError},
        {Op::Delete, FTPS, 56, 0, FtpTestErrorKeys::DeleteConnectionFailureError},
        {Op::Delete, FTP, 6, 0, FtpTestErrorKeys::DeleteFailureError},
        // libcurl reports a 421 reply (service not available, closing) as timed out: the server refused,
        // no time limit was reached; over SFTP there is no FTP reply, so 28 stays a timeout
        {Op::Connect, FTP, 28, 421, CommonTestErrors::UnknownConnectFailureError},
        {Op::Connect, FTPS, 28, 421, CommonTestErrors::UnknownConnectFailureError},
        {Op::Connect, SFTP, 28, 421, CommonTestErrors::ConnectTimeoutError},
        {Op::Upload, FTP, 28, 421, FtpTestErrorKeys::UploadFailureError},
        {Op::FileSize, FTPS, 28, 421, FtpTestErrorKeys::FileSizeFailureError},
        {Op::Download, FTP, 28, 421, FtpTestErrorKeys::DownloadFailureError},
        {Op::Delete, FTP, 28, 421, FtpTestErrorKeys::DeleteFailureError},
    };
    return rows;
}
}  // namespace

TEST(MapCurlStatusToTestStatusCodeTest, ChoosesTheKeyOfEveryRowFromOperationProtocolCodeAndReply)
{
    for (const Row& row : Rows())
    {
        std::string key;
        std::string details;
        ClassifyCurlFailure(row.operation, row.protocol, static_cast<CURLcode>(row.code), row.reply, key,
                            details);
        EXPECT_EQ(key, row.key) << Describe(row);
    }
}

TEST(MapCurlStatusToTestStatusCodeTest, WithoutHandleEveryCodeOnlyRowGivesItsKeyAndPlainCurlText)
{
    for (const Row& row : Rows())
    {
        if (row.reply != 0)
        {
            continue;
        }
        std::string key = "stale";
        std::string details = "stale";
        const auto code = static_cast<CURLcode>(row.code);
        MapCurlStatusToTestStatusCode(row.operation, row.protocol, code, key, details, nullptr);
        EXPECT_EQ(key, row.key) << Describe(row);
        EXPECT_EQ(details, curl_easy_strerror(code)) << Describe(row);
    }
}

TEST(MapCurlStatusToTestStatusCodeTest, SuccessClearsBothOutputsAndAnUnknownOperationGivesNoKey)
{
    std::string key = "stale";
    std::string details = "stale";
    MapCurlStatusToTestStatusCode(FtpTestOperation::Upload, FTP, CURLE_OK, key, details, nullptr);
    EXPECT_EQ(key, "");
    EXPECT_EQ(details, "");

    ClassifyCurlFailure(static_cast<FtpTestOperation>(9), FTP, CURLE_RECV_ERROR, 0, key, details);
    EXPECT_EQ(key, "");
    EXPECT_EQ(details, curl_easy_strerror(CURLE_RECV_ERROR));
}

TEST(MapCurlStatusToTestStatusCodeTest, DetailsCarryTheFtpReplyButNeverAnSftpOne)
{
    std::string key;
    std::string details;
    ClassifyCurlFailure(FtpTestOperation::Upload, FTP, CURLE_UPLOAD_FAILED, 553, key, details);
    EXPECT_EQ(details, std::string(curl_easy_strerror(CURLE_UPLOAD_FAILED)) + "; FTP response code: 553");

    ClassifyCurlFailure(FtpTestOperation::Upload, SFTP, CURLE_UPLOAD_FAILED, 553, key, details);
    EXPECT_EQ(details, curl_easy_strerror(CURLE_UPLOAD_FAILED));
}

TEST(MapCurlStatusToTestStatusCodeTest, ReadsTheReplyFromAHandleThatHasNone)
{
    // A fresh handle has transferred nothing: its reply code reads 0, so only the code decides.
    CURL* handle = curl_easy_init();
    ASSERT_NE(handle, nullptr);
    std::string key;
    std::string details;
    MapCurlStatusToTestStatusCode(FtpTestOperation::Delete, FTP, CURLE_QUOTE_ERROR, key, details, handle);
    curl_easy_cleanup(handle);
    EXPECT_EQ(key, FtpTestErrorKeys::DeleteFailureError);
    EXPECT_EQ(details, curl_easy_strerror(CURLE_QUOTE_ERROR));
}
