/*
 * Each case is a Row, which RunRow turns into a JSON line on standard input or into command-line
 * flags, always in debug mode. RunRow then checks that no key line or passphrase reached either
 * output. Check compares the outcome with the row: refused input, a login method, or an
 * authentication failure with given details. The same table runs once with ssh_monitor and once
 * with ftp_monitor over SFTP. Two further tests check that the key-only user cannot log in with
 * only a password. They also use an embedded Python harness to check a running monitor's command
 * line, open descriptors and created files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport/GeneratedKeys.h"
#include "TestSupport/MonitorRun.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/ServersEnvironment.h"

// Key login of both monitors against the local sshd: a key-only user with authorized keys of each type, a
// second sshd that accepts SHA-1 RSA signatures, and the password user for key-then-password logins.
namespace
{
using TestSupport::MonitorRun;

// Chooses the program, the URL form and the result keys: Ssh runs ssh_monitor against host:port,
// and Sftp runs ftp_monitor with a kq-sftp URL.
enum class Monitor
{
    Ssh,
    Sftp,
};

// How the key reaches the monitor.
enum class KeyInput
{
    // The key text goes into the JSON capabilities on standard input.
    JsonText,
    // The path of the key file is passed as a flag.
    FileFlag,
    // The key text itself is passed as a flag value.
    TextFlag,
};

enum class Account
{
    KeyOnly,   // the key user: its sshd match block refuses passwords
    Password,  // the test user: one key authorized besides its password
};

// One case of the table in Rows(). Check reads the last three fields in order: a non-empty
// invalidInput is tested first, then a non-empty method; otherwise detailsStart must begin the
// failure details.
struct Row
{
    std::string description;
    Account account;
    bool rsaServer;   // the sshd with PubkeyAcceptedAlgorithms +ssh-rsa
    std::string key;  // a key of scripts/servers, or a literal text starting with "text:"
    KeyInput input;
    // An empty passphrase is not passed at all, and a wrong text is passed as written.
    std::string passphrase;  // "right" for the servers' passphrase
    // An empty password is not passed at all, and a wrong text is passed as written.
    std::string password;    // "right" for the account's password
    // Expected: exit status 1 with this text in the log; or a document with this method or these details.
    std::string invalidInput;
    std::string method;
    std::string detailsStart;
};

using TestSupport::ReadTextFile;

// The lines of a secret worth looking for: every non-blank line of a key but its armour lines.
std::vector<std::string> SecretLines(const std::string& secret)
{
    std::vector<std::string> lines;
    std::istringstream stream(secret);
    std::string line;
    while (std::getline(stream, line))
    {
        // Lines shorter than 8 characters are dropped as well as armour lines starting with
        // "-----", so the checks search only for the key body.
        if (line.size() >= 8 && line.rfind("-----", 0) != 0)
        {
            lines.push_back(line);
        }
    }
    return lines;
}

// Resolves a Row's symbolic fields (key name, account, "right") into the values the servers'
// environment exports.
class KeyLoginTest : public TestSupport::ServersTest
{
protected:
    std::string KeyPath(const std::string& name) const { return Servers().Get("QEL_KEY_DIR") + "/" + name; }

    std::string KeyText(const Row& row) const
    {
        // A key starting with "text:" is used literally after the five-character prefix, so
        // "text:not a key at all" gives "not a key at all"; any other key is read from the key
        // directory.
        return row.key.rfind("text:", 0) == 0 ? row.key.substr(5) : ReadTextFile(KeyPath(row.key));
    }

    std::string User(const Row& row) const
    {
        // KeyOnly picks the key user and Password picks the ordinary test user.
        return Servers().Get(row.account == Account::KeyOnly ? "QEL_KEY_USER" : "QEL_USER");
    }

    std::string Passphrase(const Row& row) const
    {
        // Only "right" is replaced by the servers' passphrase; wrong passphrases are used as
        // written.
        return row.passphrase == "right" ? Servers().Get("QEL_KEY_PASSPHRASE") : row.passphrase;
    }

    std::string Password(const Row& row) const
    {
        // Only "right" is replaced, and the right password depends on the account.
        if (row.password != "right")
        {
            return row.password;
        }
        return Servers().Get(row.account == Account::KeyOnly ? "QEL_KEY_USER_PASSWORD" : "QEL_PASSWORD");
    }

    std::string Url(Monitor monitor, const Row& row) const
    {
        // rsaServer picks the second sshd's port, and the host is always the IPv4 address.
        const std::string authority = Servers().Get("QEL_HOST4") + ":" +
                                      Servers().Get(row.rsaServer ? "QEL_SSH_RSA_PORT" : "QEL_SSH_PORT");
        return monitor == Monitor::Ssh ? authority
                                       : "kq-sftp://" + authority + Servers().Get("QEL_READONLY_FILE");
    }

    // Runs one row with one monitor, in debug mode, and checks that no secret reached either output.
    MonitorRun RunRow(Monitor monitor, const Row& row) const
    {
        const std::string program = monitor == Monitor::Ssh ? "ssh_monitor" : "ftp_monitor";
        const bool ssh = monitor == Monitor::Ssh;
        TestSupport::ProcessOptions options;
        std::vector<std::string> argv{TestSupport::BuiltProgram(program)};
        const std::string keyText = KeyText(row);
        // Only ftp_monitor gets kq-ftp.file-size, and the passphrase and password keys are added
        // only when the row has them.
        if (row.input == KeyInput::JsonText)
        {
            nlohmann::json capabilities = {{"test.common.use-ipv6", false},
                                           {"test.common.url", Url(monitor, row)},
                                           {"common.test.auth-username", User(row)},
                                           {"common.test.auth-private-key", keyText}};
            if (!ssh)
            {
                capabilities["kq-ftp.file-size"] = true;
            }
            if (!row.passphrase.empty())
            {
                capabilities["common.test.auth-private-key-passphrase"] = Passphrase(row);
            }
            if (!row.password.empty())
            {
                capabilities["common.test.auth-password"] = Password(row);
            }
            const nlohmann::json input = {{"Capabilities", capabilities},
                                          {"Settings", {{"DataDirectory", "/tmp"}, {"DebugModeOn", true}}}};
            // The trailing line feed ends the single line the monitor reads as its input.
            options.standardInput = input.dump() + "\n";
        }
        else
        {
            // -d turns on debug mode, as DebugModeOn does in JSON; -G is added only for
            // ftp_monitor, and the two monitors spell the key flags differently.
            argv.insert(argv.end(), {"-u", Url(monitor, row), "-n", User(row), "-d"});
            if (!ssh)
            {
                argv.push_back("-G");
            }
            if (row.input == KeyInput::FileFlag)
            {
                // The path goes on the command line, not the key text.
                argv.insert(argv.end(), {ssh ? "--privateKeyFile" : "--private-key-file", KeyPath(row.key)});
            }
            else
            {
                // The whole key text goes into one argument.
                argv.insert(argv.end(), {ssh ? "--privateKey" : "--private-key", keyText});
            }
            if (!row.passphrase.empty())
            {
                argv.insert(argv.end(), {"-W", Passphrase(row)});
            }
            if (!row.password.empty())
            {
                argv.insert(argv.end(), {"-p", Password(row)});
            }
        }
        MonitorRun run = TestSupport::RunMonitor(program, argv, options);
        // Runs for refused and successful rows alike; a failure prints stderr to show where the
        // key line appeared.
        for (const std::string& line : SecretLines(keyText))
        {
            EXPECT_EQ(run.process.standardOutput.find(line), std::string::npos) << "a key line on stdout";
            EXPECT_EQ(run.process.standardError.find(line), std::string::npos) << "a key line on stderr:\n"
                                                                               << run.process.standardError;
        }
        // Checked only when a passphrase was passed, and wrong passphrases are searched for too.
        if (!row.passphrase.empty())
        {
            EXPECT_EQ(run.process.standardOutput.find(Passphrase(row)), std::string::npos);
            EXPECT_EQ(run.process.standardError.find(Passphrase(row)), std::string::npos)
                << run.process.standardError;
        }
        return run;
    }

    // For invalid input, expects exit status 1, empty stdout and the logged message, then stops.
    // Otherwise the run must exit 0 with an authentication duration. It must then show either the
    // expected method with no error, or the monitor's authentication error with details starting
    // with detailsStart and no method metric.
    void Check(Monitor monitor, const Row& row) const
    {
        const bool ssh = monitor == Monitor::Ssh;
        // Both tests loop over the same table, so each failure is labelled with the monitor and
        // the row.
        SCOPED_TRACE((ssh ? "ssh_monitor: " : "ftp_monitor (SFTP): ") + row.description);
        const MonitorRun run = RunRow(monitor, row);
        const std::string methodKey = ssh ? "kq-ssh.results.metrics.authentication-method"
                                          : "kq-ftp.results.metrics.authentication-method";
        if (!row.invalidInput.empty())
        {
            EXPECT_EQ(run.process.exitCode, 1) << Describe(run);
            EXPECT_EQ(run.process.standardOutput, "");
            EXPECT_TRUE(run.LogHas("Invalid test input: " + row.invalidInput)) << Describe(run);
            return;
        }
        // On failure this returns from Check only, and the test's loop goes on with the next row.
        ASSERT_EQ(run.process.exitCode, 0) << Describe(run);
        // Every method tried is in the one authentication figure (SFTP: the login time).
        EXPECT_TRUE(run.HasDuration(ssh ? "kq-ssh.results.metrics.authentication.ms"
                                        : "kq-ftp.results.metrics.login-time.ms"))
            << Describe(run);
        if (!row.method.empty())
        {
            EXPECT_EQ(run.Error(), "") << Describe(run);
            EXPECT_EQ(run.metrics.value(methodKey, ""), row.method) << Describe(run);
            return;
        }
        EXPECT_EQ(run.Error(), ssh ? "kq-ssh.results.error.authentication-failed"
                                   : "kq-ftp.results.error.command-failure.authentication");
        EXPECT_EQ(run.Details().rfind(row.detailsStart, 0), 0u) << Describe(run);
        EXPECT_FALSE(run.Has(methodKey));
    }
};

// Only the start of the details: Check compares prefixes, so the text after it may vary.
const std::string RsaRefused =
    "The server refused the public key (ssh-rsa). This monitor signs with an RSA key only by SHA-1 (ssh-rsa)";

const std::vector<Row>& Rows()
{
    // Built once on the first call and shared by both tests. Fields follow Row's order:
    // description, account, rsaServer, key, input, passphrase, password, invalidInput, method,
    // detailsStart. The two wrong-passphrase rows differ: the OpenSSH key ends in an
    // authentication failure, while the PEM key is refused as invalid input.
    static const std::vector<Row> rows = {
        {"ed25519, key text in JSON", Account::KeyOnly, false, "ed25519", KeyInput::JsonText, "", "", "",
         "publickey", ""},
        {"ed25519 with passphrase, key file", Account::KeyOnly, false, "ed25519-pass", KeyInput::FileFlag,
         "right", "", "", "publickey", ""},
        {"ECDSA P-256, key text flag", Account::KeyOnly, false, "ecdsa256", KeyInput::TextFlag, "", "", "",
         "publickey", ""},
        {"ECDSA P-384 with passphrase, key text in JSON", Account::KeyOnly, false, "ecdsa384-pass",
         KeyInput::JsonText, "right", "", "", "publickey", ""},
        {"ECDSA P-521, key file", Account::KeyOnly, false, "ecdsa521", KeyInput::FileFlag, "", "", "",
         "publickey", ""},
        {"ECDSA P-256 in SEC1 PEM, key file", Account::KeyOnly, false, "ecdsa256-sec1", KeyInput::FileFlag,
         "", "", "", "publickey", ""},
        {"RSA, server accepting ssh-rsa, key file", Account::KeyOnly, true, "rsa", KeyInput::FileFlag, "", "",
         "", "publickey", ""},
        {"RSA in PKCS#1 PEM, server accepting ssh-rsa, key text in JSON", Account::KeyOnly, true, "rsa-pkcs1",
         KeyInput::JsonText, "", "", "", "publickey", ""},
        {"RSA in PKCS#8 PEM with passphrase, server accepting ssh-rsa", Account::KeyOnly, true,
         "rsa-pkcs8-pass", KeyInput::FileFlag, "right", "", "", "publickey", ""},
        {"RSA, server refusing ssh-rsa", Account::KeyOnly, false, "rsa", KeyInput::FileFlag, "", "", "", "",
         RsaRefused},
        {"OpenSSH key, wrong passphrase", Account::KeyOnly, false, "ed25519-pass", KeyInput::FileFlag,
         "Wr0ng-Phrase-7", "", "", "",
         "The private key could not be used: the passphrase is wrong, or the key is damaged."},
        {"PEM key, wrong passphrase", Account::KeyOnly, false, "rsa-pkcs8-pass", KeyInput::FileFlag,
         "Wr0ng-Phrase-7", "",
         "The private key cannot be used: the passphrase is wrong, or the key is damaged.", "", ""},
        {"missing passphrase", Account::KeyOnly, false, "ecdsa384-pass", KeyInput::JsonText, "", "",
         "The private key cannot be used: it is protected by a passphrase, and none was given.", "", ""},
        {"key not authorized", Account::KeyOnly, false, "unauthorized", KeyInput::FileFlag, "", "", "", "",
         "The server refused the public key (ssh-ed25519)."},
        {"garbage text", Account::KeyOnly, false, "text:not a key at all", KeyInput::TextFlag, "", "",
         "The private key cannot be used: it is not a private key in OpenSSH or PEM format.", "", ""},
        {"key refused, then the password logs in", Account::Password, false, "unauthorized",
         KeyInput::FileFlag, "", "right", "", "password", ""},
        {"key accepted before the password", Account::Password, false, "user-ed25519", KeyInput::JsonText, "",
         "right", "", "publickey", ""},
        {"key refused, password refused", Account::Password, false, "unauthorized", KeyInput::FileFlag, "",
         "Wr0ng-Pass-9", "", "",
         "The server refused the public key (ssh-ed25519). The password was refused too."},
    };
    return rows;
}

TEST_F(KeyLoginTest, EveryKeyTypeAndOutcomeOverSsh)
{
    for (const Row& row : Rows())
    {
        Check(Monitor::Ssh, row);
    }
}

TEST_F(KeyLoginTest, EveryKeyTypeAndOutcomeOverSftp)
{
    for (const Row& row : Rows())
    {
        Check(Monitor::Sftp, row);
    }
}

// The key-only user's sshd refuses passwords: a right password alone does not log in.
TEST_F(KeyLoginTest, KeyOnlyUserIsRefusedWithOnlyAPassword)
{
    // The key user with its right password and no key at all; ftp_monitor also gets -G, as in the
    // table's runs.
    const std::string user = Servers().Get("QEL_KEY_USER");
    const std::string password = Servers().Get("QEL_KEY_USER_PASSWORD");
    const std::string authority = Servers().Get("QEL_HOST4") + ":" + Servers().Get("QEL_SSH_PORT");
    const MonitorRun ssh = TestSupport::RunMonitor(
        "ssh_monitor",
        {TestSupport::BuiltProgram("ssh_monitor"), "-u", authority, "-n", user, "-p", password});
    // The run must end with the authentication error, not with a connection or input error.
    EXPECT_EQ(ssh.Error(), "kq-ssh.results.error.authentication-failed") << Describe(ssh);
    const MonitorRun sftp =
        TestSupport::RunMonitor("ftp_monitor", {TestSupport::BuiltProgram("ftp_monitor"), "-u",
                                                "kq-sftp://" + authority + Servers().Get("QEL_READONLY_FILE"),
                                                "-G", "-n", user, "-p", password});
    EXPECT_EQ(sftp.Error(), "kq-ftp.results.error.command-failure.authentication") << Describe(sftp);
}

// While a monitor runs, its command line shows neither the key nor the passphrase, and it creates no file:
// SFTP hands the key to libcurl through an in-memory file. A server that never sends its banner holds the
// monitor in the handshake long enough to look.
TEST_F(KeyLoginTest, RunningMonitorShowsNoSecretAndCreatesNoFile)
{
    // Listens on a free loopback port and replaces PORT in the monitor's arguments. It starts the
    // monitor with an empty temporary directory as working directory, HOME and TMPDIR, and a
    // minimal PATH. It accepts the connection without sending anything and waits half a second. It
    // then prints the command line with NULs as spaces and the sorted targets of the open
    // descriptors. After the monitor exits, it prints the files left in the directory, each as a
    // key=value line.
    static const char* const harness = R"PY(
import os, socket, subprocess, sys, tempfile, time
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(4)
port = listener.getsockname()[1]
argv = [a.replace("PORT", str(port)) for a in sys.argv[1:]]
home = tempfile.mkdtemp()
child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, cwd=home, env={"HOME": home, "TMPDIR": home, "PATH": "/usr/bin:/bin"})
connection, _ = listener.accept()
time.sleep(0.5)
with open("/proc/%d/cmdline" % child.pid, "rb") as f:
    print("cmdline=" + f.read().replace(b"\0", b" ").decode(errors="replace"))
links = []
for fd in os.listdir("/proc/%d/fd" % child.pid):
    try:
        links.append(os.readlink("/proc/%d/fd/%s" % (child.pid, fd)))
    except OSError:
        pass
print("fds=" + "|".join(sorted(links)))
child.wait(timeout=20)
print("files=" + "|".join(sorted(os.listdir(home))))
)PY";
    const std::string keyPath = Servers().Get("QEL_KEY_DIR") + "/ed25519-pass";
    const std::string key = ReadTextFile(keyPath);
    const std::string passphrase = Servers().Get("QEL_KEY_PASSPHRASE");
    // -t 2 bounds each run against the silent server, and the key goes on the command line as
    // text, where a running monitor must no longer show it.
    const std::vector<std::vector<std::string>> monitors = {
        {TestSupport::BuiltProgram("ssh_monitor"), "-u", "127.0.0.1:PORT", "-n", "u", "-t", "2", "-k", key,
         "-W", passphrase},
        {TestSupport::BuiltProgram("ftp_monitor"), "-u", "kq-sftp://127.0.0.1:PORT/f", "-G", "-n", "u", "-t",
         "2", "--private-key", key, "--private-key-passphrase", passphrase},
    };
    for (const std::vector<std::string>& monitor : monitors)
    {
        SCOPED_TRACE(monitor[0]);
        std::vector<std::string> command = {"python3", "-c", harness};
        command.insert(command.end(), monitor.begin(), monitor.end());
        // The exit code is the harness's own, nonzero if any step raised, such as the 20-second
        // wait for the monitor.
        const TestSupport::ProcessResult result = TestSupport::RunProcess(command);
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        std::map<std::string, std::string> seen;
        std::istringstream lines(result.standardOutput);
        std::string line;
        while (std::getline(lines, line))
        {
            // Splits at the first '=', so a value holding '=' stays whole.
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
            {
                seen[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        ASSERT_TRUE(seen.count("cmdline")) << result.standardOutput;
        for (const std::string& keyLine : SecretLines(key))
        {
            EXPECT_EQ(seen["cmdline"].find(keyLine), std::string::npos) << seen["cmdline"];
        }
        EXPECT_EQ(seen["cmdline"].find(passphrase), std::string::npos) << seen["cmdline"];
        // The command line must still show the other arguments, so only the secret values are gone
        // from it.
        EXPECT_NE(seen["cmdline"].find(" -u "), std::string::npos) << "other values stay";
        // The harness prints "files=" with nothing after it when the directory is still empty.
        EXPECT_EQ(seen["files"], "")
            << "the monitor created files in its working, home or temporary directory";
        // No descriptor on a file of a disk: a socket, pipes, /dev/null, and for SFTP the in-memory key.
        std::istringstream fds(seen["fds"]);
        std::string target;
        while (std::getline(fds, target, '|'))
        {
            // Accepted targets: /dev/null, sockets, pipes, anonymous inodes, and memfd files named
            // for the SFTP key.
            EXPECT_TRUE(target == "/dev/null" || target.rfind("socket:", 0) == 0 ||
                        target.rfind("pipe:", 0) == 0 || target.rfind("anon_inode:", 0) == 0 ||
                        target.rfind("/memfd:qel-sftp-", 0) == 0)
                << target;
        }
    }
}
}  // namespace
