/*
 * Tests the curl-backed FTP commands against FakeCurlSession, which records the timeouts it is
 * given and returns a chosen perform code, so no network is touched. The transfer callbacks are
 * driven directly with buffers to check their byte accounting and the return values that make
 * libcurl abort. BuildDeleteCommand is checked against a table of FTP and SFTP paths. Each
 * command's Execute is checked to fill FtpTestResult with a duration, the error key mapped from
 * the perform code, and libcurl's text as details.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ftp/Curl/BaseDeleteFtpTestCurlCommand.h"
#include "Ftp/Curl/BaseDownloadFtpTestCurlCommand.h"
#include "Ftp/Curl/BaseGetFileSizeFtpTestCurlCommand.h"
#include "Ftp/Curl/BaseUploadFtpTestCurlCommand.h"
#include "Ftp/Curl/FakeCurlSession.h"
#include "Ftp/FtpTestErrorKeys.h"
#include "Ftp/FtpTestResult.h"
#include "Ftp/FtpTestSessionPolicy.h"
#include "Ftp/RandomBinaryUploadDataGenerator.h"
#include "Ftp/RandomBufferGenerator.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/UrlComponents.h"

using namespace Ftp::Curl;
using Ftp::FtpTestErrorKeys;
using Ftp::FtpTestProtocol;
using Ftp::FtpTestResult;
using Ftp::FtpTestSessionPolicy;
using FtpTests::FakeCurlSession;
using QelLibrary::Networking::LinuxNetworkingWrapper;
using QelLibrary::QelDomain::Deadline;
using QelLibrary::QelDomain::Milliseconds;

namespace
{
FtpTestSessionPolicy MakePolicy(const std::string& scheme, const std::string& path = "/dir/f.bin")
{
    return FtpTestSessionPolicy(QelLibrary::Networking::UrlComponents(scheme, "127.0.0.1", "2121", path),
                                true);
}

// Fills with a recognisable counter so that the callback's copies can be checked.
class CountingUploadData : public Ftp::IUploadDataGenerator
{
public:
    // The counter carries on across calls, so after 8 bytes the next call starts at 8; the cast
    // wraps it every 256 bytes.
    void FillBuffer(uint8_t* destination, size_t length) override
    {
        for (size_t i = 0; i < length; ++i)
        {
            destination[i] = static_cast<uint8_t>(m_next++);
        }
    }

private:
    unsigned m_next = 0;
};

}  // namespace

TEST(UploadReadCallbackTest, ServesExactlyTheConfiguredBytesThenEndsOrAborts)
{
    CountingUploadData data;
    // The fields are the generator, the total bytes to serve (10) and the bytes handed out so far
    // (0).
    UploadProgress progress{&data, 10, 0};
    char buffer[8] = {};

    // A zero-length request returns 0 and consumes nothing, as the later total of 10 shows.
    EXPECT_EQ(UploadReadCallback(buffer, 1, 0, &progress), 0u);
    // The first 8 bytes are the counter values 0 to 7.
    EXPECT_EQ(UploadReadCallback(buffer, 1, sizeof(buffer), &progress), 8u);
    EXPECT_EQ(buffer[7], 7);
    EXPECT_EQ(UploadReadCallback(buffer, 1, sizeof(buffer), &progress), 2u);  // only what is left
    // Only bytes 8 and 9 are written on this call, so buffer[1] holds 9.
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(UploadReadCallback(buffer, 1, sizeof(buffer), &progress), 0u);  // end of data
    EXPECT_EQ(progress.handedOutBytes, 10u);

    // Each malformed call returns CURL_READFUNC_ABORT: zero item size, null buffer, null progress,
    // or progress without a generator.
    UploadProgress withoutGenerator{nullptr, 10, 0};
    EXPECT_EQ(UploadReadCallback(buffer, 0, 8, &progress), static_cast<size_t>(CURL_READFUNC_ABORT));
    EXPECT_EQ(UploadReadCallback(nullptr, 1, 8, &progress), static_cast<size_t>(CURL_READFUNC_ABORT));
    EXPECT_EQ(UploadReadCallback(buffer, 1, 8, nullptr), static_cast<size_t>(CURL_READFUNC_ABORT));
    EXPECT_EQ(UploadReadCallback(buffer, 1, 8, &withoutGenerator), static_cast<size_t>(CURL_READFUNC_ABORT));
}

TEST(DownloadDataProcessorCallbackTest, CountsUpToTheLimitAndStopsTheTransferBeyondIt)
{
    // maximumBytes is inclusive: 100 bytes and then 50 reach 150 exactly without tripping the
    // limit.
    char data[100] = {};
    DownloadProgress progress;
    progress.maximumBytes = 150;
    EXPECT_EQ(DownloadDataProcessorCallback(data, 1, 100, &progress), 100u);
    EXPECT_EQ(DownloadDataProcessorCallback(data, 50, 1, &progress), 50u);  // exactly at the limit
    EXPECT_FALSE(progress.limitExceeded);
    // One more byte passes the limit; it is still counted (151), but the return differs from the
    // byte count, which libcurl treats as a write error that stops the transfer.
    EXPECT_NE(DownloadDataProcessorCallback(data, 1, 1, &progress), 1u);
    EXPECT_TRUE(progress.limitExceeded);
    EXPECT_EQ(progress.receivedBytes, 151u);

    // Without progress the callback returns a fixed value that differs from the 10 bytes offered,
    // so the transfer is stopped as well.
    EXPECT_EQ(DownloadDataProcessorCallback(data, 1, 10, nullptr), 4294967295u);
}

// For FTP the leading slash is dropped and percent escapes are decoded, and "//" leaves one slash
// so the path stays absolute. For SFTP the path stays absolute after rm and is quoted when it
// holds a space or a quote, with inner quotes escaped. A decoded CR or LF yields an empty command.
TEST(BuildDeleteCommandTest, NamesTheFileTheTransfersTouch)
{
    struct Case
    {
        FtpTestProtocol protocol;
        std::string path;
        std::string command;
    };
    const std::vector<Case> cases = {
        {FtpTestProtocol::FTP, "/dir/f.bin", "DELE dir/f.bin"},
        {FtpTestProtocol::FTPS, "/f.bin", "DELE f.bin"},
        {FtpTestProtocol::FTP, "//abs/f.bin", "DELE /abs/f.bin"},  // libcurl keeps the second slash
        {FtpTestProtocol::FTP, "/a%20b/c%25d.bin", "DELE a b/c%d.bin"},
        {FtpTestProtocol::SFTP, "/dir/f.bin", "rm /dir/f.bin"},
        {FtpTestProtocol::SFTP, "/a%20b/f.bin", "rm \"/a b/f.bin\""},
        {FtpTestProtocol::SFTP, "/q%22u.bin", "rm \"/q\\\"u.bin\""},
        {FtpTestProtocol::FTP, "/f%0D%0ADELE%20other", ""},  // would smuggle a second command
        {FtpTestProtocol::SFTP, "/f%0Abin", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(BuildDeleteCommand(c.protocol, c.path), c.command) << c.path;
    }
}

// Runs each command twice on a fresh fake: first with a failing code to check the error key,
// details and measured values, then with CURLE_OK.
TEST(FtpTestCurlCommandsTest, EachCommandRecordsItsDurationAndMapsItsFailure)
{
    struct Case
    {
        std::string name;
        std::function<std::unique_ptr<Ftp::IFtpTestCommand>(std::shared_ptr<FakeCurlSession>)> make;
        CURLcode code;
        std::string key;
        std::function<bool(const FtpTestResult&)> measured;
    };
    // The upload size comes from the policy (4242) and must appear in the result even when the
    // transfer fails.
    const auto upload = [](auto s)
    { return std::make_unique<BaseUploadFtpTestCurlCommand>(s, std::make_shared<CountingUploadData>()); };
    const auto size = [](auto s) { return std::make_unique<BaseGetFileSizeFtpTestCurlCommand>(s); };
    const auto download = [](auto s) { return std::make_unique<BaseDownloadFtpTestCurlCommand>(s); };
    const auto remove = [](auto s)
    { return std::make_unique<BaseDeleteFtpTestCurlCommand>(s, std::make_shared<LinuxNetworkingWrapper>()); };
    const std::vector<Case> cases = {
        {"upload", upload, CURLE_SEND_ERROR, FtpTestErrorKeys::UploadConnectionFailureError,
         [](const FtpTestResult& r)
         { return bool(r.GetUploadDuration()) && r.GetUploadSizeBytes() == 4242; }},
        {"size", size, CURLE_REMOTE_FILE_NOT_FOUND, FtpTestErrorKeys::FileSizeFilePathNotFoundError,
         [](const FtpTestResult& r) { return bool(r.GetFileSizeRetrievalDuration()); }},
        {"download", download, CURLE_FILESIZE_EXCEEDED, FtpTestErrorKeys::DownloadFileSizeTooLargeError,
         [](const FtpTestResult& r)
         { return bool(r.GetDownloadDuration()) && r.GetDownloadSizeBytes() == 0; }},
        {"delete", remove, CURLE_OPERATION_TIMEDOUT, FtpTestErrorKeys::DeleteTimeoutError,
         [](const FtpTestResult& r) { return bool(r.GetDeleteDuration()); }},
    };
    auto policy = MakePolicy("kq-ftp");
    policy.SetUploadSizeByteCount(4242);
    for (const Case& c : cases)
    {
        auto session = std::make_shared<FakeCurlSession>();
        session->performCode = c.code;
        FtpTestResult result;
        c.make(session)->Execute(policy, Deadline::After(std::chrono::milliseconds(1234)), result);
        ASSERT_EQ(session->timeouts.size(), 1u) << c.name;
        // The session receives what is left of the 1234 ms deadline, so the value is at most 1234
        // and, allowing for elapsed time, above 1000.
        EXPECT_LE(session->timeouts[0], 1234) << c.name;
        EXPECT_GT(session->timeouts[0], 1000) << c.name;
        EXPECT_EQ(result.GetError(), c.key) << c.name;
        EXPECT_EQ(result.GetErrorDetails(), curl_easy_strerror(c.code)) << c.name;
        EXPECT_TRUE(c.measured(result)) << c.name;

        session->performCode = CURLE_OK;
        FtpTestResult success;
        c.make(session)->Execute(policy, Deadline::After(std::chrono::milliseconds(1234)), success);
        EXPECT_TRUE(c.measured(success)) << c.name;
        if (c.name != "size")  // a handle that never transferred knows no size, see below
        {
            EXPECT_FALSE(success.HasError()) << c.name << ": " << success.GetError();
        }
    }
}

// With the fake reporting -1, FTP records a failure with a fixed message, while SFTP reads it as
// an empty file of size 0.
TEST(FtpTestCurlCommandsTest, UnknownFileSizeIsAnErrorExceptForAnEmptySftpFile)
{
    auto session =
        std::make_shared<FakeCurlSession>();  // reports the size -1, as libcurl does when it learnt none
    FtpTestResult ftp;
    BaseGetFileSizeFtpTestCurlCommand(session).Execute(MakePolicy("kq-ftp"),
                                                       Deadline::After(std::chrono::milliseconds(1000)), ftp);
    EXPECT_EQ(ftp.GetError(), FtpTestErrorKeys::FileSizeFailureError);
    EXPECT_EQ(ftp.GetErrorDetails(), "Received negative file size from curl.");

    FtpTestResult sftp;
    BaseGetFileSizeFtpTestCurlCommand(session).Execute(
        MakePolicy("kq-sftp"), Deadline::After(std::chrono::milliseconds(1000)), sftp);
    EXPECT_FALSE(sftp.HasError());
    EXPECT_EQ(sftp.GetFileSizeBytes(), 0u);
}

// The decoded CR LF makes BuildDeleteCommand return an empty command, so Execute never performs
// (no timeout is recorded) yet still records a failure and a delete duration.
TEST(FtpTestCurlCommandsTest, DeleteOfAPathWithControlCharactersSendsNothing)
{
    auto session = std::make_shared<FakeCurlSession>();
    FtpTestResult result;
    BaseDeleteFtpTestCurlCommand(session, std::make_shared<LinuxNetworkingWrapper>())
        .Execute(MakePolicy("kq-ftp", "/f%0D%0ARMD%20x"), Deadline::After(std::chrono::milliseconds(1000)),
                 result);
    EXPECT_TRUE(session->timeouts.empty());
    EXPECT_EQ(result.GetError(), FtpTestErrorKeys::DeleteFailureError);
    EXPECT_TRUE(bool(result.GetDeleteDuration()));
}

TEST(FtpTestCurlCommandsTest, EmptySftpDownloadThatLibcurlRetriesInVainIsComplete)
{
    // libcurl 8 ends a zero-byte SFTP download on a reused connection with "too many redirects".
    auto session = std::make_shared<FakeCurlSession>();
    // CURLE_TOO_MANY_REDIRECTS counts as a complete empty download only for SFTP; the same code
    // over FTP maps to the generic download failure.
    session->performCode = CURLE_TOO_MANY_REDIRECTS;
    FtpTestResult sftp;
    BaseDownloadFtpTestCurlCommand(session).Execute(MakePolicy("kq-sftp"),
                                                    Deadline::After(std::chrono::milliseconds(1000)), sftp);
    EXPECT_FALSE(sftp.HasError()) << sftp.GetError();
    EXPECT_EQ(sftp.GetDownloadSizeBytes(), 0u);

    FtpTestResult ftp;
    BaseDownloadFtpTestCurlCommand(session).Execute(MakePolicy("kq-ftp"),
                                                    Deadline::After(std::chrono::milliseconds(1000)), ftp);
    EXPECT_EQ(ftp.GetError(), FtpTestErrorKeys::DownloadFailureError);
}
