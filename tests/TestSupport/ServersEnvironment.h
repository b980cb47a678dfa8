#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace TestSupport
{
// Ports, credentials and paths of the local test servers, read from the environment file that
// `scripts/servers start` writes and whose path `scripts/test` exports as QEL_SERVERS_ENV.
// Keys (all strings; see scripts/servers for the values):
//   QEL_HOST4, QEL_HOST6                       127.0.0.1 and ::1
//   QEL_FTP_PORT                               vsftpd, plain FTP and explicit FTPS, both families
//   QEL_FTPS_IMPLICIT_PORT                     vsftpd, implicit FTPS (990), both families
//   QEL_FTP_NOTLS_PORT                         vsftpd without TLS, both families
//   QEL_FTP_HOMEDIR_PORT, QEL_FTP_HOMEDIR      vsftpd whose login directory is QEL_FTP_HOMEDIR (IPv4):
//                                              "upload/f" is QEL_FTP_HOMEDIR/upload/f, "/upload/f" is not
//   QEL_SSH_PORT                               sshd: password login, commands, SFTP, both families
//   QEL_USER, QEL_PASSWORD                     the test user (FTP, SFTP and SSH)
//   QEL_SPECIAL_USER, QEL_SPECIAL_PASSWORD     a user whose password holds @ : / % # ?
//   QEL_UPLOAD_DIR                             writable; the same absolute path over FTP, FTPS and SFTP
//   QEL_READONLY_DIR, QEL_READONLY_FILE(_SIZE) not writable; a small text file in it
//   QEL_EMPTY_FILE, QEL_LARGE_FILE(_SIZE)      a 0-byte file and a 1 MiB file in the read-only directory
//   QEL_TLS_CERT                               the servers' self-signed certificate
//   QEL_PROXY_PORT                             tinyproxy, CONNECT to any port
//   QEL_PROXY_AUTH_PORT, QEL_PROXY_USER, QEL_PROXY_PASSWORD   tinyproxy with basic authentication
//   QEL_PROXY_OTHER_SOURCE_PORT                tinyproxy connecting out from 127.0.0.2 (active FTP fails)
//   QEL_FAKES, QEL_WITH_FAKE_DNS               scripts/fakes.py and scripts/with-fake-dns
//   QEL_FTPS_VALID_PORT, QEL_FTPS_EXPIRED_PORT, QEL_FTPS_OTHER_HOST_PORT   vsftpd explicit FTPS (IPv4) with a
//                                              certificate of the test authority: valid, expired, and for
//                                              other.qel.test only
//   QEL_FTPS_IMPLICIT_VALID_HOST               address of an implicit FTPS server (990) with the valid one
//                                              (empty when not served)
//   QEL_TLS_DIR, QEL_WITH_TEST_CA              the certificates (NAME.pem, ca.pem, trusted-certs/) and
//                                              scripts/with-test-ca, which makes a command trust the
//                                              authority
//   QEL_SSH_ED25519_PORT, QEL_SSH_RSA_HOST_KEY_PORT   sshd presenting its ed25519 or RSA host key
//                                              (QEL_SSH_PORT: ECDSA); the keys are in QEL_SSH_HOST_KEYS
//   QEL_SSH_IMPOSTOR_PORT, QEL_SFTP_IMPOSTOR_PORT   sshd with the host keys in QEL_IMPOSTOR_HOST_KEYS,
//                                              logging every authentication request (one for each monitor)
//   QEL_KEY_USER, QEL_KEY_USER_PASSWORD        the user that logs in by key only; its client keys are in
//   QEL_KEY_DIR, QEL_KEY_PASSPHRASE            QEL_KEY_DIR, the protected ones under QEL_KEY_PASSPHRASE
//   QEL_SSH_RSA_PORT                           sshd accepting SHA-1 RSA signatures (ssh-rsa) of user keys
//   QEL_SERVERS_LOG                            the servers' logs, NAME.log
class ServersEnvironment
{
public:
    // The file named by QEL_SERVERS_ENV; nothing when the variable is unset or the file is unreadable.
    static std::optional<ServersEnvironment> Load();
    // Reads KEY='value' lines; blank lines and lines starting with '#' are ignored.
    static std::optional<ServersEnvironment> LoadFile(const std::string& path);

    // Throws std::out_of_range naming the key when the file does not have it.
    const std::string& Get(const std::string& key) const;
    // Get() as a port number; throws std::out_of_range when it is not one.
    std::uint16_t Port(const std::string& key) const;

private:
    std::map<std::string, std::string> m_values;
};

// Fixture for tests that need the local servers: skips the test when they are not running.
// A derived fixture overriding SetUp calls ServersTest::SetUp() first and returns if IsSkipped().
class ServersTest : public ::testing::Test
{
protected:
    void SetUp() override;
    const ServersEnvironment& Servers() const;

private:
    std::optional<ServersEnvironment> m_servers;
};
}  // namespace TestSupport
