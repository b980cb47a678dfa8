#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ftp/FtpTestErrorKeys.h"
#include "Ftp/FtpTestResultKeys.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "TestSupport/HostKeyServers.h"
#include "TestSupport/MonitorRun.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/ServerLog.h"
#include "TestSupport/ServersEnvironment.h"
#include "TestSupport/ShellOutput.h"

using Ftp::FtpTestErrorKeys;
using Ftp::FtpTestResultKeys;
using TestSupport::Describe;
using TestSupport::MonitorRun;
using TestSupport::ServerLog;
using TestSupport::ShellOutput;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;

namespace
{
constexpr char kStrangerPin[] = "sha256//47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";

class ServerIdentityTest : public TestSupport::IdentityServersTest
{
protected:
    // ftp_monitor reading the small read-only file with `m_credentials` (the test user's password when
    // empty), optionally trusting the test authority.
    MonitorRun Monitor(const std::string& url, std::vector<std::string> flags,
                       bool trustTestAuthority = false)
    {
        std::vector<std::string> argv;
        if (trustTestAuthority)
        {
            argv = {Env("QEL_WITH_TEST_CA"), Env("QEL_TLS_DIR") + "/trusted-certs", "--"};
        }
        const std::vector<std::string> monitor = {TestSupport::BuiltProgram("ftp_monitor"), "-u", url, "-m",
                                                  "-G"};
        argv.insert(argv.end(), monitor.begin(), monitor.end());
        const std::vector<std::string> credentials = m_credentials.empty() ? PasswordLogin() : m_credentials;
        argv.insert(argv.end(), credentials.begin(), credentials.end());
        argv.insert(argv.end(), flags.begin(), flags.end());
        TestSupport::ProcessOptions options;
        options.environment["LSAN_OPTIONS"] =
            "fast_unwind_on_malloc=0:suppressions=" +
            TestSupport::SourcePath("tests/Ftp/Integration/lsan-libssh2.supp");
        return TestSupport::RunMonitor("ftp_monitor", argv, options);
    }

    std::string Url(const std::string& scheme, const std::string& host, const std::string& port) const
    {
        return scheme + "://" + host + ":" + port + Env("QEL_READONLY_FILE");
    }

    // The pin of a certificate's public key, as the man page tells operators to compute it.
    static std::string Pin(const std::string& certificate)
    {
        return "sha256//" + ShellOutput("openssl x509 -in '" + certificate +
                                        "' -pubkey -noout | openssl pkey -pubin -outform der | "
                                        "openssl dgst -sha256 -binary | base64");
    }

    // The login of Monitor's runs; the test user's password when empty.
    std::vector<std::string> m_credentials;
};

TEST_F(ServerIdentityTest, SftpReportsEachHostKeyTypeAndChecksTheExpectedFingerprints)
{
    for (const TestSupport::HostKeyServer& server : TestSupport::HostKeyServers())
    {
        SCOPED_TRACE(server.type);
        const std::string keyFile = Env("QEL_SSH_HOST_KEYS") + "/" + server.publicKeyFile;
        const std::string openSsh = TestSupport::SshKeygenFingerprint(keyFile);
        const std::string hex = TestSupport::SshKeygenFingerprintHex(keyFile);
        ASSERT_EQ(hex.size(), 64u);
        const std::string url = Url("kq-sftp", Env("QEL_HOST4"), Env(server.portKey));
        for (const TestSupport::FingerprintCase& c :
             TestSupport::FingerprintCases("--host-key-fingerprints", openSsh, hex))
        {
            const MonitorRun run = Monitor(url, c.flags);
            ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
            EXPECT_EQ(run.metrics.value(FtpTestResultKeys::HostFingerprintHexEncoded, ""), hex)
                << Describe(run);
            EXPECT_EQ(run.metrics.value(FtpTestResultKeys::HostKeyType, ""), server.type);
            if (c.accepted)
            {
                EXPECT_EQ(run.Error(), "") << Describe(run);
                EXPECT_TRUE(run.Has(FtpTestResultKeys::FileSizeFromGetOperation)) << Describe(run);
                continue;
            }
            EXPECT_EQ(run.Error(), FtpTestErrorKeys::HostKeyMismatchError) << Describe(run);
            EXPECT_EQ(run.Details(), "The server's host key " + openSsh + " (" + server.type +
                                         ") matches none of the expected fingerprints.");
            EXPECT_FALSE(run.Has(FtpTestResultKeys::GetFileSizeDurationMs)) << "later steps are skipped";
        }
    }
}

// The impostor answers on its own port with host keys of its own: pinned to the real server's key, the
// monitor must leave before sending the user name, with a password as with a private key. Pinned to the
// impostor's own key it logs in, which shows that the impostor's log would have recorded an attempt.
TEST_F(ServerIdentityTest, SftpImpostorNeverSeesAnAuthenticationAttempt)
{
    const std::string url = Url("kq-sftp", Env("QEL_HOST4"), Env("QEL_SFTP_IMPOSTOR_PORT"));
    ServerLog log(Env("QEL_SERVERS_LOG") + "/sftp-impostor.log");
    for (const std::vector<std::string>& credentials : {PasswordLogin(), KeyLogin()})
    {
        m_credentials = credentials;
        const std::string& user = credentials[1];
        SCOPED_TRACE(credentials[2]);
        log.Restart();
        const MonitorRun refused = Monitor(
            url, {"-H", TestSupport::SshKeygenFingerprint(Env("QEL_SSH_HOST_KEYS") + "/host_ecdsa_key.pub")});
        EXPECT_EQ(refused.Error(), FtpTestErrorKeys::HostKeyMismatchError) << Describe(refused);
        EXPECT_EQ(
            refused.metrics.value(FtpTestResultKeys::HostFingerprintHexEncoded, ""),
            TestSupport::SshKeygenFingerprintHex(Env("QEL_IMPOSTOR_HOST_KEYS") + "/host_ecdsa_key.pub"));
        EXPECT_FALSE(refused.Has(FtpTestResultKeys::AuthenticationMethod)) << Describe(refused);
        // The impostor's last word on a connection, whoever closed it.
        ASSERT_TRUE(log.WaitFor("do_cleanup")) << log.NewText();
        EXPECT_EQ(log.NewText().find("userauth-request"), std::string::npos) << log.NewText();
        EXPECT_EQ(log.NewText().find(user), std::string::npos) << log.NewText();

        log.Restart();
        const MonitorRun accepted = Monitor(
            url,
            {"-H", TestSupport::SshKeygenFingerprint(Env("QEL_IMPOSTOR_HOST_KEYS") + "/host_ecdsa_key.pub")});
        EXPECT_EQ(accepted.Error(), "") << Describe(accepted);
        EXPECT_TRUE(log.WaitFor("userauth-request for user " + user)) << log.NewText();
    }
}

// Every certificate the servers present is reported, whether or not it would be trusted and whether or not
// errors are ignored; verification failures keep their error key.
TEST_F(ServerIdentityTest, FtpsReportsTheCertificateAndWhyItWouldNotBeTrusted)
{
    const std::string host = Env("QEL_HOST4");
    const std::string tls = Env("QEL_TLS_DIR");
    struct Case
    {
        std::string name;
        std::string portKey;
        std::string certificate;
        bool trustTestAuthority;
        std::string verifyResult;
    };
    const std::vector<Case> cases = {
        {"valid", "QEL_FTPS_VALID_PORT", tls + "/valid.pem", true, "ok"},
        {"valid but its authority unknown", "QEL_FTPS_VALID_PORT", tls + "/valid.pem", false,
         "unable to get local issuer certificate"},
        {"expired", "QEL_FTPS_EXPIRED_PORT", tls + "/expired.pem", true, "certificate has expired"},
        {"other host name", "QEL_FTPS_OTHER_HOST_PORT", tls + "/other-host.pem", true, "IP address mismatch"},
        {"self-signed", "QEL_FTP_PORT", Env("QEL_TLS_CERT"), true, "self-signed certificate"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string notAfter = ShellOutput("date -u -d \"$(openssl x509 -enddate -noout -in '" +
                                                 c.certificate + "' | cut -d= -f2)\" +%Y-%m-%dT%H:%M:%SZ");
        const std::string fingerprint = ShellOutput("openssl x509 -noout -fingerprint -sha256 -in '" +
                                                    c.certificate + "' | cut -d= -f2 | tr -d : | tr A-F a-f");
        for (const bool ignoreErrors : {false, true})
        {
            const MonitorRun run =
                Monitor(Url("kq-ftps", host, Env(c.portKey)),
                        ignoreErrors ? std::vector<std::string>{"-s"} : std::vector<std::string>{},
                        c.trustTestAuthority);
            ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
            EXPECT_EQ(run.metrics.value(FtpTestResultKeys::TlsCertificateNotAfter, ""), notAfter)
                << Describe(run);
            EXPECT_EQ(run.metrics.value(FtpTestResultKeys::TlsCertificateSha256FingerprintHexEncoded, ""),
                      fingerprint);
            EXPECT_EQ(run.metrics.value(FtpTestResultKeys::TlsCertificateVerifyResult, ""), c.verifyResult);
            const int64_t daysLeft = run.metrics.value(FtpTestResultKeys::TlsCertificateDaysLeftNumber, 0);
            EXPECT_EQ(daysLeft < 0, c.name == "expired") << daysLeft;
            EXPECT_FALSE(run.metrics.value(FtpTestResultKeys::TlsCertificateSubject, "").empty());
            EXPECT_FALSE(run.metrics.value(FtpTestResultKeys::TlsCertificateIssuer, "").empty());
            const bool passes = ignoreErrors || c.verifyResult == "ok";
            EXPECT_EQ(run.Error(), passes ? "" : CommonTestErrors::SecureAuthenticationFailure)
                << Describe(run);
            if (passes)
            {
                EXPECT_EQ(run.metrics.value(FtpTestResultKeys::TlsVersion, "").rfind("TLSv1.", 0), 0u)
                    << Describe(run);
                EXPECT_FALSE(run.metrics.value(FtpTestResultKeys::TlsCipher, "").empty());
            }
        }
    }
}

// The pin holds with and without -s, for explicit FTPS (TLS after the greeting and AUTH, before USER) and
// implicit FTPS (TLS first, then the greeting). The server's log shows that a refused server never receives
// the user name or password, and, for the accepted ones, that the log would have shown them.
TEST_F(ServerIdentityTest, FtpsPinnedPublicKeyIsCheckedBeforeAnyCredential)
{
    const std::string pin = Pin(Env("QEL_TLS_DIR") + "/valid.pem");
    struct Server
    {
        std::string name;
        std::string url;
        std::string log;
    };
    std::vector<Server> servers = {
        {"explicit", Url("kq-ftps", Env("QEL_HOST4"), Env("QEL_FTPS_VALID_PORT")), "ftps-valid4.log"}};
    if (!Env("QEL_FTPS_IMPLICIT_VALID_HOST").empty())
    {
        servers.push_back({"implicit", Url("kq-ftps", Env("QEL_FTPS_IMPLICIT_VALID_HOST"), "990"),
                           "ftps-implicit-valid4.log"});
    }
    struct Case
    {
        std::vector<std::string> flags;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {{"-L", pin}, true},
        {{"-L", pin, "-s"}, true},
        {{"--pinned-public-keys", std::string(kStrangerPin) + ";" + pin, "-s"}, true},
        {{"-L", kStrangerPin}, false},
        {{"-L", kStrangerPin, "-s"}, false},
    };
    for (const Server& server : servers)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(server.name + " " + c.flags.back());
            ServerLog log(Env("QEL_SERVERS_LOG") + "/" + server.log);
            const MonitorRun run = Monitor(server.url, c.flags, true);
            ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
            EXPECT_TRUE(run.Has(FtpTestResultKeys::TlsCertificateNotAfter)) << Describe(run);
            if (c.accepted)
            {
                EXPECT_EQ(run.Error(), "") << Describe(run);
                EXPECT_TRUE(log.WaitFor("\"USER " + Env("QEL_USER") + "\"")) << log.NewText();
                continue;
            }
            EXPECT_EQ(run.Error(), FtpTestErrorKeys::PinnedPublicKeyMismatchError) << Describe(run);
            EXPECT_EQ(run.Details(),
                      "The server's public key " + pin + " matches none of the pinned public keys.");
            // The greeting is the server's last word before a USER; a client that sent one would have waited
            // for its answer, so it would be in the log by now.
            ASSERT_TRUE(log.WaitFor("\"220 ")) << log.NewText();
            EXPECT_EQ(log.NewText().find("\"USER "), std::string::npos) << log.NewText();
            EXPECT_EQ(log.NewText().find("\"PASS "), std::string::npos) << log.NewText();
        }
    }
}
}  // namespace
