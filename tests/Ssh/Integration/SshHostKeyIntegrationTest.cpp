/*
 * Runs the built ssh_monitor program against test SSH servers and checks what it reports about the
 * host key. There is one server per host key type, plus an impostor with keys of its own. Expected
 * fingerprints are taken from the public key files, in OpenSSH form and as hex, and compared with
 * the monitor's metrics. Further runs pin accepted or refused fingerprints and check that a
 * mismatch stops the session before authentication. The impostor's log shows that no user name or
 * auth request ever reaches it when the pin is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "Ssh/SshTestErrorKeys.h"
#include "Ssh/SshTestResultKeys.h"
#include "TestSupport/HostKeyServers.h"
#include "TestSupport/MonitorRun.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/ServerLog.h"
#include "TestSupport/ServersEnvironment.h"
#include "TestSupport/ShellOutput.h"

using Ssh::SshTestErrorKeys;
using Ssh::SshTestResultKeys;
using TestSupport::Describe;
using TestSupport::MonitorRun;
using TestSupport::SshKeygenFingerprint;
using TestSupport::SshKeygenFingerprintHex;

namespace
{

// Fixture whose Monitor helper builds the ssh_monitor command line for one server port.
class SshHostKeyTest : public TestSupport::IdentityServersTest
{
protected:
    // ssh_monitor logging in to the server on `port` (as the test user by default) and running one command.
    MonitorRun Monitor(const std::string& port, const std::vector<std::string>& flags,
                       std::vector<std::string> credentials = {}) const
    {
        // The commands go in Base64 through -c; the echoed line confirms the command really ran.
        std::string commands;
        QelLibrary::Crypto::Base64Codec::Encode("echo identity-checked\n", commands);
        std::vector<std::string> argv = {TestSupport::BuiltProgram("ssh_monitor"), "-u",
                                         Env("QEL_HOST4") + ":" + port, "-c", commands};
        // Without explicit credentials, the run logs in with the test user's password.
        if (credentials.empty())
        {
            credentials = PasswordLogin();
        }
        // Credentials come before the extra flags on the command line.
        argv.insert(argv.end(), credentials.begin(), credentials.end());
        argv.insert(argv.end(), flags.begin(), flags.end());
        return TestSupport::RunMonitor("ssh_monitor", argv);
    }
};

TEST_F(SshHostKeyTest, ReportsEachHostKeyTypeAndChecksTheExpectedFingerprints)
{
    for (const TestSupport::HostKeyServer& server : TestSupport::HostKeyServers())
    {
        SCOPED_TRACE(server.type);
        const std::string keyFile = Env("QEL_SSH_HOST_KEYS") + "/" + server.publicKeyFile;
        const std::string openSsh = SshKeygenFingerprint(keyFile);
        const std::string hex = SshKeygenFingerprintHex(keyFile);
        // A 64-character hex fingerprint is a 32-byte digest.
        ASSERT_EQ(hex.size(), 64u);
        // Each case pairs a set of fingerprint flags with whether the monitor should accept the
        // server.
        for (const TestSupport::FingerprintCase& c :
             TestSupport::FingerprintCases("--hostKeyFingerprints", openSsh, hex))
        {
            const MonitorRun run = Monitor(Env(server.portKey), c.flags);
            // The process exits with 0 even when the key is refused; the refusal appears as an
            // error key in the metrics.
            ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
            // Fingerprint, key type and key-exchange time are reported whether or not the key is
            // accepted.
            EXPECT_EQ(run.metrics.value(SshTestResultKeys::HostFingerprintHexEncoded, ""), hex)
                << Describe(run);
            EXPECT_EQ(run.metrics.value(SshTestResultKeys::HostKeyType, ""), server.type);
            EXPECT_TRUE(run.HasDuration(SshTestResultKeys::KeyExchangeMs)) << Describe(run);
            if (c.accepted)
            {
                // On acceptance there is no error and the command's output is reported.
                EXPECT_EQ(run.Error(), "") << Describe(run);
                EXPECT_EQ(run.metrics.value(SshTestResultKeys::CommandExecutionResult, ""),
                          "identity-checked\n");
                continue;
            }
            // On mismatch the details name the key in OpenSSH form with its type, and no
            // authentication or command timing is recorded.
            EXPECT_EQ(run.Error(), SshTestErrorKeys::HostKeyMismatchError) << Describe(run);
            EXPECT_EQ(run.Details(), "The server's host key " + openSsh + " (" + server.type +
                                         ") matches none of the expected fingerprints.");
            EXPECT_FALSE(run.Has(SshTestResultKeys::AuthenticationMs)) << "authentication is not attempted";
            EXPECT_FALSE(run.Has(SshTestResultKeys::CommandExecutionMs));
        }
    }
}

// The fingerprints are reported also when a later phase fails.
TEST_F(SshHostKeyTest, FingerprintIsReportedWhenAuthenticationFails)
{
    // A wrong password against the ed25519 server, so the key exchange succeeds and authentication
    // fails.
    std::vector<std::string> argv = {TestSupport::BuiltProgram("ssh_monitor"),
                                     "-u",
                                     Env("QEL_HOST4") + ":" + Env("QEL_SSH_ED25519_PORT"),
                                     "-n",
                                     Env("QEL_USER"),
                                     "-p",
                                     "not-the-password"};
    const MonitorRun run = TestSupport::RunMonitor("ssh_monitor", argv);
    // The fingerprint and key type are still in the metrics after the authentication failure.
    EXPECT_EQ(run.Error(), SshTestErrorKeys::AuthenticationFailedError) << Describe(run);
    EXPECT_EQ(run.metrics.value(SshTestResultKeys::HostFingerprintHexEncoded, ""),
              SshKeygenFingerprintHex(Env("QEL_SSH_HOST_KEYS") + "/host_ed25519_key.pub"));
    EXPECT_EQ(run.metrics.value(SshTestResultKeys::HostKeyType, ""), "ssh-ed25519");
}

// The impostor answers on its own port with host keys of its own: pinned to the real server's key, the
// monitor leaves before any authentication request, with a password as with a private key (not even the
// key's public half is offered). Pinned to the impostor's own key it logs in, which shows that the
// impostor's log would have recorded an attempt.
TEST_F(SshHostKeyTest, ImpostorNeverSeesAnAuthenticationAttempt)
{
    const std::string port = Env("QEL_SSH_IMPOSTOR_PORT");
    // The impostor's log is read to see what the monitor sent it.
    TestSupport::ServerLog log(Env("QEL_SERVERS_LOG") + "/ssh-impostor.log");
    for (const std::vector<std::string>& credentials : {PasswordLogin(), KeyLogin()})
    {
        // credentials[1] is taken as the user name, and credentials[2] labels the trace for each
        // login kind.
        const std::string& user = credentials[1];
        SCOPED_TRACE(credentials[2]);
        // Restart marks where new log text begins, so each connection is judged only by its own
        // lines.
        log.Restart();
        // Pinned to the real server's ECDSA key while the impostor presents its own, so the
        // monitor must refuse.
        const MonitorRun refused =
            Monitor(port, {"-H", SshKeygenFingerprint(Env("QEL_SSH_HOST_KEYS") + "/host_ecdsa_key.pub")},
                    credentials);
        EXPECT_EQ(refused.Error(), SshTestErrorKeys::HostKeyMismatchError) << Describe(refused);
        // The reported fingerprint is the impostor's key, not the pinned one.
        EXPECT_EQ(refused.metrics.value(SshTestResultKeys::HostFingerprintHexEncoded, ""),
                  SshKeygenFingerprintHex(Env("QEL_IMPOSTOR_HOST_KEYS") + "/host_ecdsa_key.pub"));
        EXPECT_FALSE(refused.Has(SshTestResultKeys::AuthenticationMethod)) << Describe(refused);
        // The impostor's last word on a connection, whoever closed it.
        ASSERT_TRUE(log.WaitFor("do_cleanup")) << log.NewText();
        // Neither an auth request nor the user name may reach the impostor's log.
        EXPECT_EQ(log.NewText().find("userauth-request"), std::string::npos) << log.NewText();
        EXPECT_EQ(log.NewText().find(user), std::string::npos) << log.NewText();

        log.Restart();
        // Pinned to the impostor's own key, the same credentials log in and the log records the
        // request, which shows the absence check above could have failed.
        const MonitorRun accepted =
            Monitor(port, {"-H", SshKeygenFingerprint(Env("QEL_IMPOSTOR_HOST_KEYS") + "/host_ecdsa_key.pub")},
                    credentials);
        EXPECT_EQ(accepted.Error(), "") << Describe(accepted);
        EXPECT_TRUE(log.WaitFor("userauth-request for user " + user)) << log.NewText();
    }
}
}  // namespace
