/*
 * Starts the built ftp_monitor program as a child process against test servers and checks what it
 * writes: the result document, its error key and details, its duration figures, and its log on
 * standard error. FtpMonitorTest turns environment values such as hosts, ports, credentials and
 * directories into command lines or a JSON input line. Every launch then goes through Run, which
 * adds leak-sanitizer settings. The parameterised suites first replace placeholder flags with real
 * URLs and values. Upload paths are named after the test and the process, so concurrent runs do
 * not collide on the shared upload directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Ftp/FtpTestErrorKeys.h"
#include "Ftp/FtpTestResultKeys.h"
#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestOptions.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestResults.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"
#include "TestSupport/FakeServer.h"
#include "TestSupport/MonitorRun.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/ServersEnvironment.h"

using Ftp::FtpTestErrorKeys;
using Ftp::FtpTestResultKeys;
using nlohmann::json;
using TestSupport::Describe;
using TestSupport::MonitorRun;
using TestSupport::ProcessOptions;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;
namespace CommonTestResults = QelLibrary::QelDomain::DataKeys::CommonTestResults;

namespace
{
// Checks existence only (F_OK), not readability. The tests see the servers' files on the local
// file system, so this shows whether an upload or delete changed the directory.
bool FileExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Every duration the document holds must be a real measurement, and the total must be their sum. The login
// figure is reported beside the others but kept out of the total.
void ExpectConsistentDurations(const MonitorRun& run)
{
    // A run that fails before login has no login figure, so it is checked only when present. It is
    // never added to the sum below.
    if (run.Has(FtpTestResultKeys::LoginDurationMs))
    {
        EXPECT_GE(run.Number(FtpTestResultKeys::LoginDurationMs), 0);
        EXPECT_LT(run.Number(FtpTestResultKeys::LoginDurationMs), 60000);
    }
    // These are the parts of the total: name resolution, connect and TLS, then one figure per
    // operation. A key the run never reached is skipped, so a failed run's total covers only the
    // steps it took. For example, DNS 2, connect 1 and upload 40 must give a DurationMs of 43.
    const std::vector<std::string> durations = {
        CommonTestResults::DnsDurationMs,         CommonTestResults::ConnectDurationMs,
        CommonTestResults::SslDurationMs,         FtpTestResultKeys::UploadDurationMs,
        FtpTestResultKeys::GetFileSizeDurationMs, FtpTestResultKeys::DownloadDurationMs,
        FtpTestResultKeys::DeleteDurationMs};
    int64_t sum = 0;
    for (const auto& key : durations)
    {
        if (run.Has(key))
        {
            // Each figure must lie in [0, 60000) ms; the key is streamed so a failure names the
            // figure that broke the bound.
            EXPECT_GE(run.Number(key), 0) << key;
            EXPECT_LT(run.Number(key), 60000) << key;
            sum += run.Number(key);
        }
    }
    // An exact match, not a bound: even a one-millisecond gap between the total and the summed
    // parts fails the test.
    EXPECT_EQ(run.Number(CommonTestResults::DurationMs), sum);
}

class FtpMonitorTest : public TestSupport::ServersTest
{
protected:
    // Every setting is read from the servers environment by name, e.g. "QEL_HOST4" or
    // "QEL_FTP_PORT"; the accessors below are shorthands for the common ones.
    std::string Env(const std::string& key) const { return Servers().Get(key); }
    std::string User() const { return Env("QEL_USER"); }
    std::string Password() const { return Env("QEL_PASSWORD"); }

    // A path in the writable directory, unique to this test and process.
    std::string UploadPath(const std::string& name) const
    {
        // Parameterised test names contain '/', as in
        // "RunsUploadSizeDownloadDeleteOnOneConnection/FtpPassive". Each '/' becomes '-' so the
        // name stays a single path component instead of naming a subdirectory.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info->name();
        for (char& c : test)
        {
            if (c == '/')
            {
                c = '-';
            }
        }
        // Yields e.g. "<upload
        // dir>/RunsUploadSizeDownloadDeleteOnOneConnection-FtpPassive-4711-chain.bin". The process
        // ID keeps simultaneous runs of the same test apart.
        return Env("QEL_UPLOAD_DIR") + "/" + test + "-" + std::to_string(getpid()) + "-" + name;
    }

    static std::string Url(const std::string& scheme, const std::string& host, const std::string& port,
                           const std::string& path)
    {
        const bool ipv6 = host.find(':') != std::string::npos;
        return scheme + "://" + (ipv6 ? "[" + host + "]" : host) + ":" + port + path;
    }

    // Every launch in this file passes through here, including hand-built argument lists. Because
    // options are taken by value, the caller's settings are extended without being changed.
    static MonitorRun Run(const std::vector<std::string>& argv, ProcessOptions options = {})
    {
        // Full stacks, so that the suppression can name the library the leak comes from (see the file).
        options.environment["LSAN_OPTIONS"] =
            "fast_unwind_on_malloc=0:suppressions=" +
            TestSupport::SourcePath("tests/Ftp/Integration/lsan-libssh2.supp");
        // The monitor's result document, error and log are all read back from the returned
        // MonitorRun.
        return TestSupport::RunMonitor("ftp_monitor", argv, options);
    }

    // ftp_monitor with command-line flags; the credentials of the test user come first.
    MonitorRun Monitor(std::vector<std::string> flags, const ProcessOptions& options = {}) const
    {
        // The credentials come first and the test's flags are appended after them. The
        // wrong-password cases rely on a later "-p wrong" taking effect over the real password
        // given here.
        std::vector<std::string> argv = {TestSupport::BuiltProgram("ftp_monitor"), "-n", User(), "-p",
                                         Password()};
        // Flags are appended in the caller's order; several cases depend on values such as the
        // proxy user following their flag directly.
        argv.insert(argv.end(), flags.begin(), flags.end());
        return Run(argv, options);
    }

    // ftp_monitor started without arguments and given its input as one JSON line, as the agent does.
    static MonitorRun MonitorWithJson(const json& capabilities, bool debug = false)
    {
        ProcessOptions options;
        // Standard input is a single line, {"Capabilities": ..., "Settings": {"DataDirectory":
        // "/tmp", "DebugModeOn": debug}}, followed by a newline. Nothing is passed on the command
        // line, so the credentials must be inside the capabilities.
        options.standardInput = json{{"Capabilities", capabilities},
                                     {"Settings", {{"DataDirectory", "/tmp"}, {"DebugModeOn", debug}}}}
                                    .dump() +
                                "\n";
        return Run({TestSupport::BuiltProgram("ftp_monitor")}, options);
    }
};

// The four operations: -U upload, -G size, -D download, -X delete. "-S 70000" sets the upload
// size, so every chain case expects 70000 bytes uploaded, reported by size and downloaded.
const std::vector<std::string> kAllOperations = {"-U", "-S", "70000", "-G", "-D", "-X"};

// --- every protocol and mode, all four operations -------------------------------------------------------

struct ChainCase
{
    // Used as the instance name, so it must be a valid gtest name (letters and digits only).
    std::string name;
    std::string scheme;
    // Both host and portKey are keys looked up in the environment, not the values themselves.
    std::string host;  // QEL_HOST4 or QEL_HOST6 key
    std::string portKey;
    // May hold placeholders (PROXY_URL, PROXY_AUTH_URL, PROXY_USER, PROXY_PASSWORD), which the
    // test replaces before launching.
    std::vector<std::string> flags;
    // True only for FTPS cases; SFTP is false because the test expects no SslDurationMs figure for
    // it.
    bool tls;
    // A proxied run must report no HostAddress, because the proxy resolves the target's name.
    bool proxied;
};

class FtpMonitorChainTest : public FtpMonitorTest, public ::testing::WithParamInterface<ChainCase>
{
};

TEST_P(FtpMonitorChainTest, RunsUploadSizeDownloadDeleteOnOneConnection)
{
    const ChainCase& c = GetParam();
    const std::string path = UploadPath("chain.bin");
    // The test ID "chain-<name>" is checked both in the result document and in the completion line
    // of the log.
    std::vector<std::string> flags = {"-u", Url(c.scheme, Env(c.host), Env(c.portKey), path), "-i",
                                      "chain-" + c.name};
    flags.insert(flags.end(), kAllOperations.begin(), kAllOperations.end());
    // The loop variable is a copy, so replacing a placeholder does not change the shared
    // parameter.
    for (std::string flag : c.flags)
    {
        if (flag == "PROXY_URL")
        {
            flag = "http://127.0.0.1:" + Env("QEL_PROXY_PORT");
        }
        else if (flag == "PROXY_AUTH_URL")
        {
            flag = "http://127.0.0.1:" + Env("QEL_PROXY_AUTH_PORT");
        }
        else if (flag == "PROXY_USER")
        {
            flag = Env("QEL_PROXY_USER");
        }
        else if (flag == "PROXY_PASSWORD")
        {
            flag = Env("QEL_PROXY_PASSWORD");
        }
        flags.push_back(flag);
    }
    // Each chain case makes one monitor run carrying all four operations, as the test name
    // requires.
    const MonitorRun run = Monitor(flags);

    // ASSERT rather than EXPECT: a run that failed to exit cleanly has no document worth checking.
    ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.Error(), "") << run.Details();
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(run.metrics.value(QelLibrary::QelDomain::DataKeys::CommonTestOptions::TestId, ""),
              "chain-" + c.name);
    EXPECT_EQ(run.metrics.value(CommonTestResults::HostName, ""), Env(c.host));
    // The port is compared as a number, so the environment value must be a plain decimal string.
    EXPECT_EQ(run.Number(CommonTestResults::HostAddressPort), std::stoi(Env(c.portKey)));
    if (c.proxied)
    {
        // A proxied case would otherwise report whatever address it resolved on its own, which is
        // not the address actually used.
        EXPECT_FALSE(run.Has(CommonTestResults::HostAddress)) << "no own name resolution through a proxy";
    }
    else
    {
        EXPECT_EQ(run.metrics.value(CommonTestResults::HostAddress, ""), Env(c.host));
    }
    EXPECT_TRUE(run.Has(CommonTestResults::DnsDurationMs));
    EXPECT_TRUE(run.Has(CommonTestResults::ConnectDurationMs));
    // The TLS figure must be present exactly when the case says TLS, and absent otherwise.
    EXPECT_EQ(run.Has(CommonTestResults::SslDurationMs), c.tls);
    EXPECT_TRUE(run.Has(FtpTestResultKeys::LoginDurationMs));
    EXPECT_EQ(run.Number(FtpTestResultKeys::UploadedBytesCount), 70000);
    EXPECT_EQ(run.Number(FtpTestResultKeys::FileSizeFromGetOperation), 70000);
    EXPECT_EQ(run.Number(FtpTestResultKeys::DownloadedBytesCount), 70000);
    EXPECT_TRUE(run.Has(FtpTestResultKeys::DeleteDurationMs));
    ExpectConsistentDurations(run);
    // The delete must have removed the file that the upload wrote, under the path that UploadPath
    // built.
    EXPECT_FALSE(FileExists(path)) << "the delete must remove the uploaded file";

    const std::string& log = run.process.standardError;
    // The process ID line must be the very first output, at offset 0.
    EXPECT_EQ(log.find("[FTP QEL] Current process ID: "), 0u) << "the process identifier comes first";
    // Each search starts from where the previous operation was found, which enforces the order
    // Upload, FileSize, Download, Delete. If one is missing, the position stays put so the rest
    // are still checked.
    size_t position = 0;
    for (const char* operation : {"Upload", "FileSize", "Download", "Delete"})
    {
        const size_t found = log.find(std::string("Executing operation ") + operation + ".", position);
        EXPECT_NE(found, std::string::npos) << operation;
        position = found == std::string::npos ? position : found;
    }
    // The completion line carries the test ID the run was given with -i.
    EXPECT_NE(log.find("[INF][ID=chain-" + c.name + "] Test execution completed."), std::string::npos);
}

// -m selects passive mode, and cases without it run active; -s is given to every FTPS case and -6
// to IPv6 literals. Explicit and implicit FTPS share a scheme and are told apart only by the port
// key.
INSTANTIATE_TEST_SUITE_P(
    ProtocolsAndModes, FtpMonitorChainTest,
    ::testing::Values(
        ChainCase{"FtpPassive", "kq-ftp", "QEL_HOST4", "QEL_FTP_PORT", {"-m"}, false, false},
        ChainCase{"FtpActive", "kq-ftp", "QEL_HOST4", "QEL_FTP_PORT", {}, false, false},
        ChainCase{"FtpsExplicitPassive", "kq-ftps", "QEL_HOST4", "QEL_FTP_PORT", {"-m", "-s"}, true, false},
        ChainCase{"FtpsExplicitActive", "kq-ftps", "QEL_HOST4", "QEL_FTP_PORT", {"-s"}, true, false},
        ChainCase{"FtpsImplicitPassive",
                  "kq-ftps",
                  "QEL_HOST4",
                  "QEL_FTPS_IMPLICIT_PORT",
                  {"-m", "-s"},
                  true,
                  false},
        ChainCase{
            "FtpsImplicitActive", "kq-ftps", "QEL_HOST4", "QEL_FTPS_IMPLICIT_PORT", {"-s"}, true, false},
        ChainCase{"Sftp", "kq-sftp", "QEL_HOST4", "QEL_SSH_PORT", {}, false, false},
        ChainCase{"FtpIpv6Literal", "kq-ftp", "QEL_HOST6", "QEL_FTP_PORT", {"-6", "-m"}, false, false},
        ChainCase{"FtpsImplicitIpv6Literal",
                  "kq-ftps",
                  "QEL_HOST6",
                  "QEL_FTPS_IMPLICIT_PORT",
                  {"-6", "-s"},
                  true,
                  false},
        ChainCase{"SftpIpv6Literal", "kq-sftp", "QEL_HOST6", "QEL_SSH_PORT", {"-6"}, false, false},
        ChainCase{
            "FtpThroughProxy", "kq-ftp", "QEL_HOST4", "QEL_FTP_PORT", {"-m", "-P", "PROXY_URL"}, false, true},
        ChainCase{"FtpsThroughProxy",
                  "kq-ftps",
                  "QEL_HOST4",
                  "QEL_FTP_PORT",
                  {"-m", "-s", "-P", "PROXY_URL"},
                  true,
                  true},
        ChainCase{
            "SftpThroughProxy", "kq-sftp", "QEL_HOST4", "QEL_SSH_PORT", {"-P", "PROXY_URL"}, false, true},
        ChainCase{"FtpThroughProxyWithBasicAuth",
                  "kq-ftp",
                  "QEL_HOST4",
                  "QEL_FTP_PORT",
                  {"-m", "-P", "PROXY_AUTH_URL", "-N", "PROXY_USER", "-M", "PROXY_PASSWORD"},
                  false,
                  true}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

// Each JSON key stands in for a flag: passive for -m, ignore-ssl-errors for -s, send-data-bytes
// for -S, and one switch per operation. Because the upload is 5000 bytes, exactly 5000 bytes must
// come back on download.
TEST_F(FtpMonitorTest, JsonInputOnStandardInputRunsTheSameChain)
{
    const std::string path = UploadPath("json.bin");
    const MonitorRun run =
        MonitorWithJson({{"test.common.url", Url("kq-ftps", Env("QEL_HOST4"), Env("QEL_FTP_PORT"), path)},
                         {"test.common.use-ipv6", false},
                         {"common.test.test-id", "json-input"},
                         {"common.test.auth-username", User()},
                         {"common.test.auth-password", Password()},
                         {"kq-ftp.passive", true},
                         {"test.common.ignore-ssl-errors", true},
                         {"common.test.send-data-bytes", 5000},
                         {"kq-ftp.upload", true},
                         {"kq-ftp.file-size", true},
                         {"kq-ftp.download", true},
                         {"kq-ftp.delete", true}});
    ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.Error(), "") << run.Details();
    EXPECT_EQ(run.Number(FtpTestResultKeys::DownloadedBytesCount), 5000);
    EXPECT_TRUE(run.Has(CommonTestResults::SslDurationMs));
    EXPECT_FALSE(FileExists(path));
}

// A server whose login directory is not "/" and that does not lock the user into it: the delete must name
// the file the upload wrote, relative to the login directory as libcurl sends it.
TEST_F(FtpMonitorTest, DeleteRemovesTheUploadedFileOnAServerWithoutChroot)
{
    // The name begins with '/' yet is taken relative to the login directory, so on disk the file
    // sits at QEL_FTP_HOMEDIR plus the name.
    const std::string name = "/upload/" + std::to_string(getpid()) + "-homedir.bin";
    const std::string written = Env("QEL_FTP_HOMEDIR") + name;
    const MonitorRun run =
        Monitor({"-u", Url("kq-ftp", Env("QEL_HOST4"), Env("QEL_FTP_HOMEDIR_PORT"), name), "-m", "-U", "-X"});
    ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.Error(), "") << run.Details();
    EXPECT_FALSE(FileExists(written)) << "the uploaded file was left behind";

    // The same upload without -X shows that the file really lands at the expected place. Without
    // this check, its absence after the first run could mean the file was written elsewhere.
    const MonitorRun uploadOnly =
        Monitor({"-u", Url("kq-ftp", Env("QEL_HOST4"), Env("QEL_FTP_HOMEDIR_PORT"), name), "-m", "-U"});
    ASSERT_EQ(uploadOnly.Error(), "") << uploadOnly.Details();
    EXPECT_TRUE(FileExists(written)) << "the upload goes below the login directory";
    // Removes the file by hand, since this run had no delete.
    std::remove(written.c_str());
}

TEST_F(FtpMonitorTest, EmptyFileHasSizeZeroOverEveryProtocol)
{
    // The same empty file is sized and downloaded over FTP and SFTP; a zero size must be reported
    // as 0, not as a missing figure.
    for (const auto& [scheme, port] : std::vector<std::pair<std::string, std::string>>{
             {"kq-ftp", "QEL_FTP_PORT"}, {"kq-sftp", "QEL_SSH_PORT"}})
    {
        const MonitorRun run = Monitor(
            {"-u", Url(scheme, Env("QEL_HOST4"), Env(port), Env("QEL_EMPTY_FILE")), "-m", "-G", "-D"});
        ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
        EXPECT_EQ(run.Error(), "") << scheme << ": " << run.Details();
        EXPECT_EQ(run.Number(FtpTestResultKeys::FileSizeFromGetOperation), 0) << scheme;
        EXPECT_EQ(run.Number(FtpTestResultKeys::DownloadedBytesCount), 0) << scheme;
    }
}

// --- failures of the server under test: exit status 0, the error in the document
// ----------------------------

struct FailureCase
{
    std::string name;
    // Each entry is passed through Expand; any entry that is not a known placeholder, such as "-m"
    // or "wrong", is used unchanged.
    std::vector<std::string>
        flags;  // placeholders: HOST4, FTP, SFTP, NOTLS, MISSING, READONLY_DIR, LARGE, ...
    // The error key the document must carry, taken from the error-key constants.
    std::string key;
    // An empty string always matches, because find("") returns 0. Cases with "" therefore check
    // the key only.
    std::string detailsContain;
    // Keys that show how far the run got before the failure.
    std::vector<std::string> present;  // metric keys that must be there
    // Keys that show which steps must not have run after the failure.
    std::vector<std::string> absent;   // metric keys that must not be there
};

class FtpMonitorFailureTest : public FtpMonitorTest, public ::testing::WithParamInterface<FailureCase>
{
protected:
    // Turns a placeholder into a URL or value built from the environment. Missing files are named
    // inside the read-only directory, so the directory exists but the file does not.
    std::string Expand(const std::string& flag) const
    {
        const std::string h = Env("QEL_HOST4");
        const std::string missing = Env("QEL_READONLY_DIR") + "/no-such-file.bin";
        if (flag == "FTP_MISSING")
            return Url("kq-ftp", h, Env("QEL_FTP_PORT"), missing);
        if (flag == "SFTP_MISSING")
            return Url("kq-sftp", h, Env("QEL_SSH_PORT"), missing);
        if (flag == "FTP_READONLY")
            return Url("kq-ftp", h, Env("QEL_FTP_PORT"), Env("QEL_READONLY_DIR") + "/x.bin");
        if (flag == "SFTP_READONLY")
            return Url("kq-sftp", h, Env("QEL_SSH_PORT"), Env("QEL_READONLY_DIR") + "/x.bin");
        if (flag == "FTP_LARGE")
            return Url("kq-ftp", h, Env("QEL_FTP_PORT"), Env("QEL_LARGE_FILE"));
        if (flag == "SFTP_LARGE")
            return Url("kq-sftp", h, Env("QEL_SSH_PORT"), Env("QEL_LARGE_FILE"));
        if (flag == "FTP_FILE")
            return Url("kq-ftp", h, Env("QEL_FTP_PORT"), Env("QEL_READONLY_FILE"));
        if (flag == "SFTP_FILE")
            return Url("kq-sftp", h, Env("QEL_SSH_PORT"), Env("QEL_READONLY_FILE"));
        if (flag == "FTPS_FILE")
            return Url("kq-ftps", h, Env("QEL_FTP_PORT"), Env("QEL_READONLY_FILE"));
        if (flag == "FTPS_IMPLICIT_FILE")
            return Url("kq-ftps", h, Env("QEL_FTPS_IMPLICIT_PORT"), Env("QEL_READONLY_FILE"));
        if (flag == "FTPS_NOTLS_FILE")
            return Url("kq-ftps", h, Env("QEL_FTP_NOTLS_PORT"), Env("QEL_READONLY_FILE"));
        // Port 1 is used as a port nothing listens on, so the TCP connection is refused.
        if (flag == "CLOSED_PORT_FILE")
            return Url("kq-ftp", h, "1", "/f.bin");
        if (flag == "PROXY_AUTH_URL")
            return "http://127.0.0.1:" + Env("QEL_PROXY_AUTH_PORT");
        if (flag == "PROXY_OTHER_SOURCE_URL")
            return "http://127.0.0.1:" + Env("QEL_PROXY_OTHER_SOURCE_PORT");
        if (flag == "PROXY_USER")
            return Env("QEL_PROXY_USER");
        // Any flag that is not a placeholder is returned as it is.
        return flag;
    }
};

TEST_P(FtpMonitorFailureTest, ReportsTheErrorKeyAndDetails)
{
    const FailureCase& c = GetParam();
    std::vector<std::string> flags;
    for (const auto& flag : c.flags)
    {
        // Every flag is expanded before the run, including values that follow other flags.
        flags.push_back(Expand(flag));
    }
    const MonitorRun run = Monitor(flags);
    ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.Error(), c.key) << run.Details();
    // With an empty detailsContain this check always passes.
    EXPECT_NE(run.Details().find(c.detailsContain), std::string::npos) << run.Details();
    for (const auto& key : c.present)
    {
        EXPECT_TRUE(run.Has(key)) << key;
    }
    for (const auto& key : c.absent)
    {
        EXPECT_FALSE(run.Has(key)) << key;
    }
    // Even failed runs must report a total equal to the sum of the steps they reached.
    ExpectConsistentDurations(run);
}

// Keys are named inside the generator: it runs after static initialisation, the constants' own included.
INSTANTIATE_TEST_SUITE_P(
    ServerFailures, FtpMonitorFailureTest,
    ::testing::Values(
        FailureCase{"FtpWrongPassword",
                    {"-u", "FTP_FILE", "-m", "-D", "-p", "wrong"},
                    FtpTestErrorKeys::CommandFailureAuthenticationError,
                    "FTP response code: 530",
                    {CommonTestResults::ConnectDurationMs, FtpTestResultKeys::LoginDurationMs},
                    {FtpTestResultKeys::DownloadDurationMs, CommonTestResults::SslDurationMs}},
        FailureCase{"SftpWrongPassword",
                    {"-u", "SFTP_FILE", "-D", "-p", "wrong"},
                    FtpTestErrorKeys::CommandFailureAuthenticationError,
                    "Login denied",
                    {CommonTestResults::ConnectDurationMs, FtpTestResultKeys::LoginDurationMs},
                    {FtpTestResultKeys::DownloadDurationMs}},
        FailureCase{"FtpSizeOfMissingFile",
                    {"-u", "FTP_MISSING", "-m", "-G"},
                    FtpTestErrorKeys::FileSizeFilePathNotFoundError,
                    "",
                    {FtpTestResultKeys::GetFileSizeDurationMs},
                    {FtpTestResultKeys::DownloadDurationMs}},
        FailureCase{"SftpSizeOfMissingFile",
                    {"-u", "SFTP_MISSING", "-G"},
                    FtpTestErrorKeys::FileSizeFilePathNotFoundError,
                    "",
                    {FtpTestResultKeys::GetFileSizeDurationMs},
                    {}},
        FailureCase{"FtpDownloadOfMissingFile",
                    {"-u", "FTP_MISSING", "-m", "-D"},
                    FtpTestErrorKeys::DownloadFilePathNotFoundError,
                    "FTP response code: 550",
                    {FtpTestResultKeys::DownloadDurationMs},
                    {}},
        FailureCase{"SftpDownloadOfMissingFile",
                    {"-u", "SFTP_MISSING", "-D"},
                    FtpTestErrorKeys::DownloadFilePathNotFoundError,
                    "",
                    {FtpTestResultKeys::DownloadDurationMs},
                    {}},
        FailureCase{"FtpDeleteOfMissingFile",
                    {"-u", "FTP_MISSING", "-m", "-X"},
                    FtpTestErrorKeys::DeleteFilePathNotFoundError,
                    "FTP response code: 550",
                    {FtpTestResultKeys::DeleteDurationMs},
                    {}},
        FailureCase{"SftpDeleteOfMissingFile",
                    {"-u", "SFTP_MISSING", "-X"},
                    FtpTestErrorKeys::DeleteFailureError,
                    "",
                    {FtpTestResultKeys::DeleteDurationMs},
                    {}},
        FailureCase{"FtpUploadIntoReadOnlyDirectory",
                    {"-u", "FTP_READONLY", "-m", "-U", "-X"},
                    FtpTestErrorKeys::UploadFilenameNotAllowedError,
                    "FTP response code: 553",
                    {FtpTestResultKeys::UploadDurationMs},
                    {FtpTestResultKeys::DeleteDurationMs}},
        FailureCase{"SftpUploadIntoReadOnlyDirectory",
                    {"-u", "SFTP_READONLY", "-U"},
                    FtpTestErrorKeys::UploadFailureError,
                    "",
                    {FtpTestResultKeys::UploadDurationMs},
                    {}},
        FailureCase{"FtpDownloadOverTheByteLimit",
                    {"-u", "FTP_LARGE", "-m", "-D", "-b", "1000"},
                    FtpTestErrorKeys::DownloadFileSizeTooLargeError,
                    "",
                    {FtpTestResultKeys::DownloadDurationMs, FtpTestResultKeys::DownloadedBytesCount},
                    {}},
        // libcurl takes a limit of 0 for no limit; the monitor's own count still enforces it
        FailureCase{"FtpDownloadWithAZeroByteLimit",
                    {"-u", "FTP_FILE", "-m", "-D", "-b", "0"},
                    FtpTestErrorKeys::DownloadFileSizeTooLargeError,
                    "",
                    {FtpTestResultKeys::DownloadDurationMs},
                    {}},
        FailureCase{"SftpDownloadOverTheByteLimit",
                    {"-u", "SFTP_LARGE", "-D", "-b", "1000"},
                    FtpTestErrorKeys::DownloadFileSizeTooLargeError,
                    "",
                    {FtpTestResultKeys::DownloadDurationMs, FtpTestResultKeys::DownloadedBytesCount},
                    {}},
        FailureCase{"FtpsCertificateNotTrusted",
                    {"-u", "FTPS_IMPLICIT_FILE", "-m", "-D"},
                    CommonTestErrors::SecureAuthenticationFailure,
                    "",
                    {CommonTestResults::ConnectDurationMs, CommonTestResults::SslDurationMs},
                    {FtpTestResultKeys::LoginDurationMs, FtpTestResultKeys::DownloadDurationMs}},
        FailureCase{"FtpsAgainstAServerWithoutTls",
                    {"-u", "FTPS_NOTLS_FILE", "-m", "-s", "-D"},
                    FtpTestErrorKeys::CommandFailureAuthenticationTlsError,
                    "",
                    {CommonTestResults::ConnectDurationMs, CommonTestResults::SslDurationMs},
                    {FtpTestResultKeys::LoginDurationMs, FtpTestResultKeys::DownloadDurationMs}},
        FailureCase{"ClosedPort",
                    {"-u", "CLOSED_PORT_FILE", "-m", "-D"},
                    CommonTestErrors::UnknownConnectFailureError,
                    "",
                    {CommonTestResults::ConnectDurationMs},
                    {CommonTestResults::SslDurationMs, FtpTestResultKeys::LoginDurationMs,
                     FtpTestResultKeys::DownloadDurationMs}},
        FailureCase{"ProxyWithWrongPassword",
                    {"-u", "FTP_FILE", "-m", "-D", "-P", "PROXY_AUTH_URL", "-N", "PROXY_USER", "-M", "wrong"},
                    CommonTestErrors::UnknownConnectFailureError,
                    "",
                    {CommonTestResults::ConnectDurationMs},
                    {FtpTestResultKeys::LoginDurationMs, FtpTestResultKeys::DownloadDurationMs}},
        FailureCase{"ProxyWithoutCredentials",
                    {"-u", "FTP_FILE", "-m", "-D", "-P", "PROXY_AUTH_URL"},
                    CommonTestErrors::UnknownConnectFailureError,
                    "",
                    {CommonTestResults::ConnectDurationMs},
                    {FtpTestResultKeys::LoginDurationMs, FtpTestResultKeys::DownloadDurationMs}},
        FailureCase{"ActiveModeThroughAProxyOfAnotherAddress",
                    {"-u", "FTP_FILE", "-D", "-P", "PROXY_OTHER_SOURCE_URL"},
                    FtpTestErrorKeys::DownloadFailureError,
                    "",
                    {FtpTestResultKeys::DownloadDurationMs},
                    {}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(FtpMonitorTest, BypassedTargetIsReachedDirectly)
{
    // The proxy named here does not exist: only a bypass lets the test succeed.
    const MonitorRun run =
        Monitor({"-u", Url("kq-ftp", Env("QEL_HOST4"), Env("QEL_FTP_PORT"), Env("QEL_READONLY_FILE")), "-m",
                 "-D", "-P", "http://127.0.0.1:1", "-B", "localhost;127.0.0.1"});
    ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.Error(), "") << run.Details();
    // Unlike the proxied chain cases, a bypassed target is resolved by the monitor itself, so its
    // address is reported.
    EXPECT_EQ(run.metrics.value(CommonTestResults::HostAddress, ""), "127.0.0.1");
    // The whole file must arrive: the byte count is compared with the size the environment states
    // for it.
    EXPECT_EQ(run.Number(FtpTestResultKeys::DownloadedBytesCount), std::stoi(Env("QEL_READONLY_FILE_SIZE")));
}

// --- scripted servers --------------------------------------------------------------------------------------

class FtpMonitorFakeServerTest : public FtpMonitorTest
{
protected:
    // Every scripted run targets /d/f.bin on the loopback address, in passive mode, at the port
    // the fake server reports.
    MonitorRun MonitorFake(const TestSupport::FakeServer& fake, std::vector<std::string> flags) const
    {
        std::vector<std::string> all = {
            "-u", Url("kq-ftp", "127.0.0.1", std::to_string(fake.Port()), "/d/f.bin"), "-m"};
        all.insert(all.end(), flags.begin(), flags.end());
        return Monitor(all);
    }
};

// Each case tells a fresh fake server, through --reply, to answer one command with the given code.
// The same code 550 must yield a different key for STOR, RETR and DELE, while 452 and 552 share
// one. The RETR and DELE cases upload first, so the failing command is reached.
TEST_F(FtpMonitorFakeServerTest, ReplyCodesChooseTheErrorKey)
{
    struct Case
    {
        std::string reply;
        std::vector<std::string> flags;
        std::string key;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"PASS=530", {"-G"}, FtpTestErrorKeys::CommandFailureAuthenticationError, "530"},
        {"USER=421", {"-G"}, CommonTestErrors::UnknownConnectFailureError, "421"},
        {"STOR=452", {"-U"}, FtpTestErrorKeys::StorageAllocationExceededError, "452"},
        {"STOR=552", {"-U"}, FtpTestErrorKeys::StorageAllocationExceededError, "552"},
        {"STOR=550", {"-U"}, FtpTestErrorKeys::UploadAccessDeniedOrFileUnavailableError, "550"},
        {"STOR=553", {"-U"}, FtpTestErrorKeys::UploadFilenameNotAllowedError, "553"},
        {"TYPE=501", {"-D"}, FtpTestErrorKeys::CommandFailureIncorrectArgumentsError, "501"},
        {"RETR=550", {"-U", "-D"}, FtpTestErrorKeys::DownloadFilePathNotFoundError, "550"},
        {"DELE=550", {"-U", "-X"}, FtpTestErrorKeys::DeleteFilePathNotFoundError, "550"},
    };
    for (const Case& c : cases)
    {
        // The fake server is scoped to one loop iteration, so each case gets its own server and
        // port.
        const TestSupport::FakeServer fake("ftp", {"--reply", c.reply});
        const MonitorRun run = MonitorFake(fake, c.flags);
        ASSERT_EQ(run.process.exitCode, 0) << c.reply << "\n" << Describe(run);
        EXPECT_EQ(run.Error(), c.key) << c.reply << ": " << run.Details();
        // The code itself must also appear in the details, as "FTP response code: <code>".
        EXPECT_NE(run.Details().find("FTP response code: " + c.reason), std::string::npos)
            << c.reply << ": " << run.Details();
    }
}

TEST_F(FtpMonitorFakeServerTest, ByteLimitHoldsWhenTheServerAnnouncesNoSize)
{
    // The first run uploads 300000 bytes and then downloads them under a 100000-byte limit; the
    // test is named for a server that announces no size.
    const TestSupport::FakeServer fake("ftp-no-size");
    const MonitorRun run = MonitorFake(fake, {"-U", "-S", "300000", "-D", "-b", "100000"});
    ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.Error(), FtpTestErrorKeys::DownloadFileSizeTooLargeError) << run.Details();
    // the bytes received before the transfer was stopped, at most one network read beyond the limit
    EXPECT_GT(run.Number(FtpTestResultKeys::DownloadedBytesCount), 0);
    // The upper bound allows for one read of 65536 bytes beyond the 100000-byte limit.
    EXPECT_LE(run.Number(FtpTestResultKeys::DownloadedBytesCount), 100000 + 65536);

    // Uploads nothing: it downloads the 300000 bytes the first run left on the same fake server,
    // this time under a limit they fit.
    const MonitorRun withinLimit = MonitorFake(fake, {"-D", "-b", "300000"});
    EXPECT_EQ(withinLimit.Error(), "") << withinLimit.Details();
    EXPECT_EQ(withinLimit.Number(FtpTestResultKeys::DownloadedBytesCount), 300000);
}

TEST_F(FtpMonitorFakeServerTest, ServersThatNeverAnswerEndWithinTheTimeout)
{
    // Each mode gets its own fake server and the same 2-second timeout (-t 2); both must end with
    // the connect time-out key.
    for (const std::string mode : {"silent", "ftp-mute"})
    {
        SCOPED_TRACE(mode);
        const TestSupport::FakeServer fake(mode);
        const MonitorRun run = MonitorFake(fake, {"-D", "-t", "2"});
        ASSERT_EQ(run.process.exitCode, 0) << mode << "\n" << Describe(run);
        EXPECT_EQ(run.Error(), CommonTestErrors::ConnectTimeoutError) << mode << ": " << run.Details();
        // The connect figure is still reported when the connection times out.
        EXPECT_TRUE(run.Has(CommonTestResults::ConnectDurationMs)) << mode;
        TestSupport::ExpectEndedWithinBudget(run, std::chrono::seconds(2), true);
    }
}

// Explicit FTPS: the connect figure is the TCP connection; the greeting and the AUTH exchange that follow it
// belong to the TLS negotiation. A greeting dripped out over about half a second, then no answer to AUTH,
// puts the time on one side or the other of that line.
TEST_F(FtpMonitorFakeServerTest, ExplicitTlsNegotiationStartsWhenTheTcpConnectionIsUp)
{
    // 550 ms matches the 11 characters of "220 ready\r\n" at the 0.05 s interval given to the fake
    // server.
    const std::chrono::milliseconds greetingTime(550);
    const TestSupport::FakeServer fake("drip", {"--text", "220 ready\\r\\n", "--interval", "0.05"});
    // Explicit FTPS (-s on the normal FTP port scheme kq-ftps) with only a size operation; the run
    // is expected to fail once AUTH gets no answer.
    const MonitorRun run = Monitor({"-u", Url("kq-ftps", "127.0.0.1", std::to_string(fake.Port()), "/f.bin"),
                                    "-m", "-s", "-G", "-t", "2"});
    ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_NE(run.Error(), "");
    ASSERT_TRUE(run.Has(CommonTestResults::ConnectDurationMs)) << Describe(run);
    ASSERT_TRUE(run.Has(CommonTestResults::SslDurationMs)) << Describe(run);
    // If the connect figure waited for the greeting, it would be at least 550 ms and this check
    // would fail.
    EXPECT_LT(run.Number(CommonTestResults::ConnectDurationMs), greetingTime.count())
        << "the connect figure waited for the greeting";
    // The greeting time must be counted in the TLS figure instead.
    EXPECT_GE(run.Number(CommonTestResults::SslDurationMs), greetingTime.count());
    EXPECT_FALSE(run.Has(FtpTestResultKeys::LoginDurationMs)) << "no login without a negotiated TLS session";
    ExpectConsistentDurations(run);
}

// --- name resolution through the project's fake DNS server
// --------------------------------------------------

TEST_F(FtpMonitorTest, NamesAreResolvedByTheMonitorWithIpv6Fallback)
{
    // In each case, host is resolved by the fake DNS server, ipv6 adds -6, and key and address are
    // the expected outcome.
    struct Case
    {
        std::string host;
        bool ipv6;
        std::string key;
        std::string address;
    };
    // A missing name fails. With -6, a dual-stack name gives ::1, and a name with only an IPv4
    // record falls back to 127.0.0.1. An IPv6-only name without -6 fails to resolve.
    const std::vector<Case> cases = {
        {"nosuch.qel.test", false, CommonTestErrors::DnsResolutionError, ""},
        {"dual.qel.test", true, "", "::1"},
        {"v4.qel.test", true, "", "127.0.0.1"},
        {"v6.qel.test", false, CommonTestErrors::DnsResolutionError, ""},
    };
    for (const Case& c : cases)
    {
        // Built by hand instead of through Monitor, because WithFakeDns takes and returns the
        // whole argument list before Run is called.
        std::vector<std::string> argv = {TestSupport::BuiltProgram("ftp_monitor"),
                                         "-n",
                                         User(),
                                         "-p",
                                         Password(),
                                         "-u",
                                         Url("kq-ftp", c.host, Env("QEL_FTP_PORT"), Env("QEL_READONLY_FILE")),
                                         "-m",
                                         "-G"};
        if (c.ipv6)
        {
            argv.push_back("-6");
        }
        const MonitorRun run = Run(TestSupport::WithFakeDns(argv));
        ASSERT_EQ(run.process.exitCode, 0) << c.host << "\n" << Describe(run);
        EXPECT_EQ(run.Error(), c.key) << c.host << ": " << run.Details();
        // The DNS figure is present whether or not the name resolved.
        EXPECT_TRUE(run.Has(CommonTestResults::DnsDurationMs)) << c.host;
        if (c.key.empty())
        {
            EXPECT_EQ(run.metrics.value(CommonTestResults::HostAddress, ""), c.address) << c.host;
            EXPECT_EQ(run.Number(FtpTestResultKeys::FileSizeFromGetOperation),
                      std::stoi(Env("QEL_READONLY_FILE_SIZE")));
        }
        else
        {
            // A resolution failure names the host in its details and stops the run before any
            // connection, so there is no connect figure.
            EXPECT_NE(run.Details().find("hostname: " + c.host), std::string::npos) << run.Details();
            EXPECT_FALSE(run.Has(CommonTestResults::ConnectDurationMs)) << c.host;
        }
    }
}

// The test timeout bounds the whole run: time spent resolving the name is not given again to the transfer.
TEST_F(FtpMonitorTest, SlowNameResolutionLeavesTheTransferOnlyTheRestOfTheTimeout)
{
    // A 20000000000-byte upload under a 2-second timeout cannot finish, so it must end with the
    // upload time-out.
    const std::string path = UploadPath("slow-dns.bin");
    const MonitorRun run = Run(
        TestSupport::WithFakeDns({TestSupport::BuiltProgram("ftp_monitor"), "-n", User(), "-p", Password(),
                                  "-u", Url("kq-ftp", "slow.qel.test", Env("QEL_FTP_PORT"), path), "-m", "-U",
                                  "-S", "20000000000", "-t", "2"}));
    // The partial upload is removed before the assertions, so a failed ASSERT cannot leave it
    // behind.
    std::remove(path.c_str());
    ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.Error(), FtpTestErrorKeys::UploadTimeoutError) << run.Details();
    // At least 500 ms of the 2 s are spent on resolution, so the transfer gets only what is left.
    EXPECT_GE(run.Number(CommonTestResults::DnsDurationMs), 500) << "the fake answers slow.qel.test late";
    ExpectConsistentDurations(run);
    // The 2 s timeout plus 500 ms of slack; a run whose transfer received a fresh 2 s would reach
    // about 2.5 s or more.
    EXPECT_LE(run.Number(CommonTestResults::DurationMs), 2500) << "a 2 s test measured beyond its timeout";
}

// --- debug trace, secrets, signals and invalid input
// --------------------------------------------------------

TEST_F(FtpMonitorTest, DebugTraceNeverCarriesCredentialsInAnyEncoding)
{
    // Debug mode (-d) is combined with an authenticating proxy, so the trace contains the CONNECT
    // request and any proxy credentials libcurl would send.
    const std::string proxyUser = Env("QEL_PROXY_USER");
    const std::string proxyPassword = Env("QEL_PROXY_PASSWORD");
    const MonitorRun run = Monitor(
        {"-u", Url("kq-ftp", Env("QEL_HOST4"), Env("QEL_FTP_PORT"), Env("QEL_READONLY_FILE")), "-m", "-G",
         "-d", "-P", "http://127.0.0.1:" + Env("QEL_PROXY_AUTH_PORT"), "-N", proxyUser, "-M", proxyPassword});
    ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.Error(), "") << run.Details();
    const std::string& log = run.process.standardError;
    // The ID in the log prefix is empty because no -i was given.
    EXPECT_NE(log.find("[DBG][ID=] curl: "), std::string::npos) << "debug mode writes libcurl's trace";
    EXPECT_NE(log.find("CONNECT "), std::string::npos) << "the proxy request is traced";
    // The masking marker must appear, which shows that something sensitive was replaced in the
    // trace.
    EXPECT_NE(log.find(">>MASKED<<"), std::string::npos);
    std::string proxyBasic;
    // "user:password" in Base64 is the form a Basic authorization header carries, so the raw
    // secret being absent is not enough.
    QelLibrary::Crypto::Base64Codec::Encode(proxyUser + ":" + proxyPassword, proxyBasic);
    std::string userBasic;
    QelLibrary::Crypto::Base64Codec::Encode(User() + ":" + Password(), userBasic);
    // The passwords are checked both raw and in their Basic-encoded form; user names on their own
    // are not checked.
    for (const std::string& secret : {Password(), proxyPassword, proxyBasic, userBasic})
    {
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log shows " << secret;
    }
}

// Log lines are trimmed before they are written: a password that ends or begins with blanks, or is made of
// them, must still never reach the log, given on the command line, in the JSON input or sent through a proxy
// (as the proxy's own password too). The logins fail; the secrets are sent all the same.
TEST_F(FtpMonitorTest, SecretsWithBlanksNeverReachTheLog)
{
    const std::string url = Url("kq-ftp", Env("QEL_HOST4"), Env("QEL_FTP_PORT"), Env("QEL_READONLY_FILE"));
    const std::string proxy = "http://127.0.0.1:" + Env("QEL_PROXY_PORT");
    const std::string authProxy = "http://127.0.0.1:" + Env("QEL_PROXY_AUTH_PORT");
    // Covers a trailing blank, a leading blank, and a secret made only of blanks.
    for (const std::string secret : {"Zq9Xtrail ", " Zq9Xlead", "   "})
    {
        // Every run has debug logging on, either through -d or through DebugModeOn in the JSON, so
        // the log is at its fullest.
        const std::vector<std::pair<std::string, MonitorRun>> runs = {
            {"command line", Monitor({"-p", secret, "-u", url, "-m", "-G", "-d"})},
            {"through a proxy", Monitor({"-p", secret, "-u", url, "-m", "-G", "-d", "-P", proxy})},
            {"as the proxy's password", Monitor({"-u", url, "-m", "-G", "-d", "-P", authProxy, "-N",
                                                 Env("QEL_PROXY_USER"), "-M", secret})},
            {"JSON input", MonitorWithJson({{"test.common.url", url},
                                            {"test.common.use-ipv6", false},
                                            {"common.test.auth-username", User()},
                                            {"common.test.auth-password", secret},
                                            {"kq-ftp.passive", true},
                                            {"kq-ftp.file-size", true}},
                                           true)},
        };
        for (const auto& [how, run] : runs)
        {
            SCOPED_TRACE(how + " with \"" + secret + "\"");
            const std::string& log = run.process.standardError;
            // Requires debug output to be present, so the absence checks below cannot pass on an
            // empty log.
            EXPECT_NE(log.find("[DBG]"), std::string::npos) << Describe(run);
            // Trimming would otherwise let the untrimmed secret pass the first check while its
            // trimmed form still appears.
            const std::string trimmed = QelLibrary::StringUtilities::TrimCopy(secret);
            EXPECT_EQ(log.find(secret), std::string::npos) << Describe(run);
            // An all-blank secret trims to "", which find would always match at 0, so only
            // non-empty trimmed forms are checked.
            EXPECT_TRUE(trimmed.empty() || log.find(trimmed) == std::string::npos) << Describe(run);
        }
    }
}

// The deadline cuts the sockets of an active-mode upload in the middle of its data. libcurl closes the data
// socket it accepted without its close callback: a cut must never land on a descriptor number that was
// closed (and may belong to any file by then). strace shows every descriptor's life, run after run.
TEST_F(FtpMonitorTest, TheDeadlineCutsOnlySocketsThatAreStillOpen)
{
    // A runtime_error from running "strace -V" is taken to mean strace is missing, and the test is
    // skipped rather than failed.
    try
    {
        TestSupport::RunProcess({"strace", "-V"});
    }
    catch (const std::runtime_error&)
    {
        GTEST_SKIP() << "strace is not installed";
    }
    // "PID call(arguments) = result", possibly split by another thread into "<unfinished ...>" and "resumed".
    const std::regex whole(R"(^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+))");
    // For a resumed call, the line holds only the rest of the arguments, which is joined to the
    // part saved from the unfinished line.
    const std::regex resumed(R"(^\d+\s+<\.\.\. (\w+) resumed>(.*)\)\s+=\s+(-?\d+))");
    // The unfinished part is saved under its PID until the matching "resumed" line arrives.
    const std::regex unfinished(R"(^\d+\s+(\w+)\((.*) <unfinished \.\.\.>)");
    // LeakSanitizer stops the process's threads with ptrace, which a traced process cannot take.
    ProcessOptions noLeakCheck;
    noLeakCheck.environment["ASAN_OPTIONS"] = "detect_leaks=0";
    // libcurl's own time-out and the cut come at the same moment: either may end a run.
    int cuts = 0;
    for (int run = 0; run < 5; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        // One trace file per run, named after the test process and removed after parsing.
        const std::string trace = "/tmp/qel-cutter-strace-" + std::to_string(getpid()) + ".txt";
        // strace -f follows every thread and traces only calls that create, close or duplicate
        // descriptors. The upload is active mode (no -m), 2000000000 bytes, under a 1-second
        // timeout.
        const MonitorRun monitorRun =
            Run({"strace", "-f", "-e", "trace=socket,accept,accept4,close,dup2,dup3", "-o", trace,
                 TestSupport::BuiltProgram("ftp_monitor"), "-n", User(), "-p", Password(), "-u",
                 Url("kq-ftp", Env("QEL_HOST4"), Env("QEL_FTP_PORT"),
                     UploadPath("cut" + std::to_string(run) + ".bin")),
                 "-U", "-S", "2000000000", "-t", "1"},
                noLeakCheck);
        EXPECT_EQ(monitorRun.process.exitCode, 0) << Describe(monitorRun);
        std::ifstream lines(trace);
        // Maps a descriptor to whether it is open: set true by socket or accept, false by a
        // successful close.
        std::map<int, bool> open;
        std::map<std::string, std::string> pendingArguments;
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch match;
            std::string call;
            std::string arguments;
            if (std::regex_search(line, match, unfinished))
            {
                // The key is the text before the first space, which is the PID.
                pendingArguments[line.substr(0, line.find(' '))] = match[2];
                continue;
            }
            if (std::regex_search(line, match, whole))
            {
                call = match[1];
                arguments = match[2];
            }
            else if (std::regex_search(line, match, resumed))
            {
                call = match[1];
                arguments = pendingArguments[line.substr(0, line.find(' '))] + std::string(match[2]);
            }
            else
            {
                continue;
            }
            // match still holds the "whole" or "resumed" match, whose third group is the call's
            // result.
            const long result = std::stol(match[3]);
            if ((call == "socket" || call == "accept" || call == "accept4") && result >= 0)
            {
                open[static_cast<int>(result)] = true;
            }
            else if (call == "close" && result == 0)
            {
                // close takes only the descriptor, so the whole argument text is the number.
                open[std::stoi(arguments)] = false;
            }
            else if ((call == "dup2" || call == "dup3") && result >= 0)
            {
                // dup2 and dup3 overwrite the second argument, which is the one after the first
                // comma. A target seen only as closed fails; descriptors never seen in the trace
                // pass.
                const int target = std::stoi(arguments.substr(arguments.find(',') + 1));
                EXPECT_NE(open.count(target) > 0 && !open[target], true)
                    << "a cut landed on closed descriptor " << target << ": " << line;
                open[target] = true;
                // Each dup onto a descriptor is counted as one cut.
                ++cuts;
            }
        }
        std::remove(trace.c_str());
    }
    // If every run ended by libcurl's own time-out with no cut, the test asserted nothing.
    EXPECT_GT(cuts, 0) << "no deadline fell inside an upload; nothing was tested";
}

TEST_F(FtpMonitorTest, WithoutDebugModeThereIsNoTrace)
{
    const MonitorRun run = Monitor(
        {"-u", Url("kq-ftp", Env("QEL_HOST4"), Env("QEL_FTP_PORT"), Env("QEL_READONLY_FILE")), "-m", "-G"});
    ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
    // Neither libcurl's trace lines nor the echo of the test input appear without -d.
    EXPECT_EQ(run.process.standardError.find("curl: "), std::string::npos);
    EXPECT_EQ(run.process.standardError.find("Test Input: "), std::string::npos);
}

TEST_F(FtpMonitorTest, TerminationSignalDuringATransferEndsTheRunAtOnceWithoutResult)
{
    // Each signal is tried in turn during a 20000000000-byte upload, so the run is still
    // transferring when the signal arrives.
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
    {
        const std::string path = UploadPath("signal-" + std::to_string(signalNumber) + ".bin");
        ProcessOptions options;
        options.signalNumber = signalNumber;
        // The signal is sent 200 ms after the upload line appears on standard error, while the
        // upload is running.
        options.signalWhenErrorContains = "Executing operation Upload.";
        options.signalDelay = std::chrono::milliseconds(200);
        const MonitorRun run = Monitor({"-u", Url("kq-ftp", Env("QEL_HOST4"), Env("QEL_FTP_PORT"), path),
                                        "-m", "-U", "-S", "20000000000"},
                                       options);
        std::remove(path.c_str());
        ASSERT_TRUE(run.process.signalSent) << signalNumber;
        // Exit code 1 and empty standard output: an interrupted run writes no result document.
        EXPECT_EQ(run.process.exitCode, 1) << Describe(run);
        EXPECT_EQ(run.process.standardOutput, "") << signalNumber;
        // The exit message includes the signal number and the system's description of it from
        // strsignal.
        EXPECT_NE(
            run.process.standardError.find("[FTP QEL] Received signal: [" + std::to_string(signalNumber) +
                                           "] - " + strsignal(signalNumber) + ". Exiting QEL.\n"),
            std::string::npos)
            << run.process.standardError;
        // Must end well before the huge upload could finish, i.e. promptly after the signal.
        EXPECT_LT(run.wallTime, std::chrono::milliseconds(10000)) << signalNumber;
    }
}

TEST_F(FtpMonitorTest, HelpAndInvalidInputWriteNoResult)
{
    // Help is written to standard error with exit code 0, and standard output stays empty.
    const MonitorRun help = Run({TestSupport::BuiltProgram("ftp_monitor"), "-h"});
    EXPECT_EQ(help.process.exitCode, 0);
    EXPECT_EQ(help.process.standardOutput, "");
    EXPECT_NE(help.process.standardError.find("Native CLI monitor for FTP/FTPS/SFTP tests."),
              std::string::npos);

    // Without a URL or credentials the input is rejected with exit code 1, and again nothing
    // reaches standard output.
    const MonitorRun noUrl = Run({TestSupport::BuiltProgram("ftp_monitor"), "-G"});
    EXPECT_EQ(noUrl.process.exitCode, 1);
    EXPECT_EQ(noUrl.process.standardOutput, "");
    EXPECT_NE(noUrl.process.standardError.find("[ERR][ID=] Invalid test input: "), std::string::npos)
        << noUrl.process.standardError;
}
}  // namespace
