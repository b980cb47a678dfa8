#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/IoHandler/IQelCommandBuilderFactory.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilderFactory.h"
#include "QelLibrary/IoHandler/IoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "QelLibrary/Serialization/SerializationLibraryFactoryProvider.h"
#include "Ssh/SshTestSessionPolicyFactory.h"
#include "TestSupport/GeneratedKeys.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/StdinPipe.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::IoHandler::IQelCommandBuilder;
using QelLibrary::IoHandler::IQelCommandOptionBuilder;
using QelLibrary::IoHandler::XInvalidTestInputError;
using Ssh::SshTestSessionPolicy;
using Ssh::SshTestSessionPolicyFactory;
using TestSupport::ThrowsWithMessage;

namespace
{
struct Collaborators
{
    std::shared_ptr<IQelCommandOptionBuilder> optionBuilder;
    std::shared_ptr<IQelCommandBuilder> commandBuilder;
    std::shared_ptr<QelLibrary::Networking::IUrlComponentsFactory> urlComponentsFactory;
};

Collaborators RealCollaborators()
{
    QelLibrary::IoHandler::IoHandlerLibraryFactoryProvider provider(
        std::make_shared<QelLibrary::Serialization::SerializationLibraryFactoryProvider>());
    Collaborators collaborators;
    provider.GetQelCommandOptionBuilderFactory()->Create(collaborators.optionBuilder);
    provider.GetQelCommandBuilderFactory()->Create(collaborators.commandBuilder);
    collaborators.urlComponentsFactory = std::make_shared<QelLibrary::Networking::UrlComponentsFactory>();
    return collaborators;
}

std::unique_ptr<SshTestSessionPolicyFactory> CreateFactory()
{
    Collaborators collaborators = RealCollaborators();
    return std::make_unique<SshTestSessionPolicyFactory>(
        collaborators.optionBuilder, collaborators.commandBuilder, collaborators.urlComponentsFactory);
}

std::string Encode(const std::string& plainText)
{
    std::string encoded;
    QelLibrary::Crypto::Base64Codec::Encode(plainText, encoded);
    return encoded;
}

// The options every command line needs; a test adds its own after them.
const std::vector<std::string> RequiredArguments = {"-u", "server.test", "-n", "operator", "-p", "s3cret"};

class SshTestSessionPolicyFactoryTest : public ::testing::Test
{
protected:
    // Runs the factory on a command line made of the program name and `arguments`.
    std::string Run(const std::vector<std::string>& arguments)
    {
        std::vector<const char*> argv = {"ssh_monitor"};
        for (const std::string& argument : arguments)
        {
            argv.push_back(argument.c_str());
        }
        return m_factory->CreateOrReturnHelpMessage(static_cast<int>(argv.size()), argv.data(), m_policy);
    }

    // Runs the factory on the required options followed by `extra`, expecting a policy.
    const SshTestSessionPolicy& RunWith(const std::vector<std::string>& extra)
    {
        std::vector<std::string> arguments = RequiredArguments;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        EXPECT_EQ(Run(arguments), "");
        if (!m_policy)
        {
            throw std::logic_error("no policy was built");
        }
        return *m_policy;
    }

    ::testing::AssertionResult RejectsWith(const std::vector<std::string>& extra, const std::string& message)
    {
        std::vector<std::string> arguments = RequiredArguments;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return ThrowsWithMessage<XInvalidTestInputError>([&] { Run(arguments); }, message);
    }

    std::unique_ptr<SshTestSessionPolicyFactory> m_factory = CreateFactory();
    std::unique_ptr<SshTestSessionPolicy> m_policy;
};
}  // namespace

TEST_F(SshTestSessionPolicyFactoryTest, RequiredOptionsAloneGiveTheDefaults)
{
    const SshTestSessionPolicy& policy = RunWith({});

    EXPECT_EQ(
        policy.ToString(),
        "Host: server.test, Port: 22, Test ID: , Timeout(s): 30, "
        "(Username and Password hidden in secured mode), Commands: , Max Download Bytes: 5000000, "
        "Max Command Length: 1000, Debug Mode: Disabled, Unsecured Mode: Disabled, Data Directory: /tmp/");
    EXPECT_FALSE(policy.IsIpv6Enabled());
    EXPECT_EQ(policy.GetUsername().Get(), "operator");
    EXPECT_EQ(policy.GetPassword().Get(), "s3cret");
}

TEST_F(SshTestSessionPolicyFactoryTest, EveryOptionReachesThePolicy)
{
    const SshTestSessionPolicy& policy =
        RunWith({"-6", "-i", "t-1",    "-t", "45",  "-c",     Encode("uptime"),
                 "-l", "10", "-b",     "77", "-f",  "/data/", "-d",
                 "-x", "-F", "nagios", "-w", "1.5", "-C",     "3"});

    EXPECT_TRUE(policy.IsIpv6Enabled());
    EXPECT_EQ(policy.GetTestId(), "t-1");
    EXPECT_EQ(policy.GetTestTimeout(), 45);
    EXPECT_EQ(policy.GetCommands(), "uptime");
    EXPECT_EQ(policy.GetMaxCommandLength(), 10u);
    EXPECT_EQ(policy.GetMaxDownloadBytes(), 77u);
    EXPECT_EQ(policy.GetDataDirectory(), "/data/");
    EXPECT_TRUE(policy.IsDebugModeEnabled());
    EXPECT_TRUE(policy.IsUnsecuredModeEnabled());
    EXPECT_EQ(policy.GetOutputSettings().format, QelLibrary::Reporting::OutputFormatEnum::Nagios);
    EXPECT_EQ(policy.GetOutputSettings().warningSeconds, 1.5);
    EXPECT_EQ(policy.GetOutputSettings().criticalSeconds, 3.0);
}

TEST_F(SshTestSessionPolicyFactoryTest, RefusedInputStillTellsTheFormatItAskedFor)
{
    EXPECT_TRUE(
        RejectsWith({"-F", "openmetrics", "-t", "-1"},
                    "Incorrect input provided for option: -t. Input validation failed for value: -1"));
    EXPECT_EQ(m_factory->GetRequestedOutputFormat(), QelLibrary::Reporting::OutputFormatEnum::OpenMetrics);
}

TEST_F(SshTestSessionPolicyFactoryTest, LongFlagsAreAccepted)
{
    const std::string commands = Encode("ls");
    // clang-format off
    const std::vector<std::string> arguments = {
        "--url", "server.test", "--username", "operator", "--password", "s3cret", "--useIpv6", "--testId", "t-1",
        "--timeout", "5", "--commands", commands, "--maxCommandLength", "2", "--maxDownloadBytes", "9",
        "--ignoreFileSizeLimits", "--dataDirectory", "/d/", "--debug", "--unsecured"};
    // clang-format on
    ASSERT_EQ(Run(arguments), "");

    EXPECT_EQ(
        m_policy->ToString(),
        "Host: server.test, Port: 22, Test ID: t-1, Timeout(s): 5, Username: operator, Password: s3cret, "
        "Commands: ls, Max Download Bytes: 2147483647, Max Command Length: 2, Debug Mode: Enabled, "
        "Unsecured Mode: Enabled, Data Directory: /d/");
}

TEST_F(SshTestSessionPolicyFactoryTest, UrlGivesHostAndPortWhateverTheScheme)
{
    const std::tuple<std::string, std::string, uint16_t> rows[] = {
        {"server.test", "server.test", 22},
        {"kq-ssh://server.test", "server.test", 22},
        {"kq-ssh://server.test:2222", "server.test", 2222},
        {"ftp://server.test:23/ignored/path", "server.test", 23},
        {"kq-ssh://[::1]:2022", "::1", 2022},
        {"127.0.0.1:", "127.0.0.1", 22},
    };
    for (const auto& [url, host, port] : rows)
    {
        ASSERT_EQ(Run({"-u", url, "-n", "operator", "-p", "s3cret"}), "") << url;
        EXPECT_EQ(m_policy->GetHostName(), host) << url;
        EXPECT_EQ(m_policy->GetPortNumber(), port) << url;
    }
}

TEST_F(SshTestSessionPolicyFactoryTest, InvalidUrlIsRejectedWithTheParsersReason)
{
    const std::pair<std::string, std::string> rows[] = {
        {"kq-ssh://server.test:0",
         "kq-ssh://server.test:0 is not valid. Error: UrlComponents: Port must be a number between 1 and "
         "65'535. "
         "Port number out of range. Provided: 0"},
        {"server.test:ssh",
         "server.test:ssh is not valid. Error: UrlComponents: Port must be a number between 1 and 65'535. "
         "Port contains non-digit characters. Value: (ssh)"},
        {"kq-ssh://", "kq-ssh:// is not valid. Error: No hostname. Invalid URL: kq-ssh://"},
    };
    for (const auto& [url, message] : rows)
    {
        const std::vector<std::string> arguments = {"-u", url, "-n", "operator", "-p", "s3cret"};
        EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>([&] { Run(arguments); }, message));
    }
}

TEST_F(SshTestSessionPolicyFactoryTest, TimeoutIsKeptAsGiven)
{
    EXPECT_EQ(RunWith({"-t", "0"}).GetTestTimeout(), 0) << "no limit: the run's Deadline translates it";
    EXPECT_EQ(RunWith({"-t", "1"}).GetTestTimeout(), 1);
    EXPECT_TRUE(RejectsWith(
        {"-t", "-1"}, "Incorrect input provided for option: -t. Input validation failed for value: -1"));
}

TEST_F(SshTestSessionPolicyFactoryTest, CommandsAreDecodedAndLimitedInLength)
{
    const std::string maximum(1000, 'a');
    EXPECT_EQ(RunWith({"-c", Encode(maximum)}).GetCommands(), maximum);
    EXPECT_TRUE(RejectsWith({"-c", Encode(maximum + "a")},
                            "Command Length exceeds max allowed command length: 1000"));

    EXPECT_EQ(RunWith({"-c", Encode("hello"), "-l", "5"}).GetCommands(), "hello");
    EXPECT_TRUE(RejectsWith({"-c", Encode("hello"), "-l", "4"},
                            "Command Length exceeds max allowed command length: 4"));

    // Bytes that are not text come through unchanged.
    const std::string binary("echo \0\xff\n", 8);
    EXPECT_EQ(RunWith({"-c", Encode(binary)}).GetCommands(), binary);
}

TEST_F(SshTestSessionPolicyFactoryTest, CommandInputErrors)
{
    EXPECT_TRUE(RejectsWith({"-c", "not*base64"}, "commands are not properly base64 encoded: not*base64"));
    EXPECT_TRUE(RejectsWith({"-l", "10"}, "Dependency option(-c) for option(-l) is not provided."));
    EXPECT_TRUE(RejectsWith({"-c", Encode("ls"), "-l", "0"},
                            "Incorrect input provided for option: -l. Input validation failed for value: 0"));
    EXPECT_TRUE(RejectsWith({"-c", ""}, "Expected option(-c) is not provided."));
}

TEST_F(SshTestSessionPolicyFactoryTest, DownloadLimit)
{
    const std::pair<std::vector<std::string>, uint64_t> rows[] = {
        {{"-b", "10"}, 10},   {{"-g", "-b", "10"}, 2147483647},
        {{"-g"}, 2147483647}, {{"-b", "<Bytes.Invalid>"}, 5000000},
        {{"-b", "0"}, 0},     {{"-b", " +12"}, 12},
    };
    for (const auto& [extra, expected] : rows)
    {
        EXPECT_EQ(RunWith(extra).GetMaxDownloadBytes(), expected) << extra.back();
    }
    EXPECT_TRUE(RejectsWith(
        {"-b", "-1"}, "Incorrect input provided for option: -b. Input validation failed for value: -1"));
}

TEST_F(SshTestSessionPolicyFactoryTest, MissingRequiredOptionIsRejected)
{
    EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>(
        [&] {
            Run({"-n", "operator", "-p", "s3cret"});
        },
        "Expected option(-u) is not provided."));
}

TEST_F(SshTestSessionPolicyFactoryTest, FailureLeavesTheCallersPolicyAlone)
{
    m_policy = std::make_unique<SshTestSessionPolicy>();
    const SshTestSessionPolicy* previous = m_policy.get();

    EXPECT_THROW(Run({"-u", "server.test:0", "-n", "operator", "-p", "s3cret"}), XInvalidTestInputError);
    EXPECT_EQ(m_policy.get(), previous);
}

TEST_F(SshTestSessionPolicyFactoryTest, HelpIsReturnedEvenWithoutRequiredOptions)
{
    const std::string help = Run({"-h", "-l", "0"});

    EXPECT_EQ(help.rfind("\nCommand Name: SSH QEL\n", 0), 0u);
    EXPECT_EQ(m_policy, nullptr);
}

TEST_F(SshTestSessionPolicyFactoryTest, HelpTextListsEveryOptionInOrder)
{
    const std::string expected =
        "\nCommand Name: SSH QEL\n"
        "Command Description: Native CLI monitor for SSH tests.\n"
        "\nFlags: -6, --useIpv6"
        "\nDatakey: /Capabilities/test.common.use-ipv6"
        "\nDescription: If true, try v6 with v4 as fallback if no v6 present, otherwise use v4.\nDefault: "
        "false."
        "\nRequirement: Optional for CLI. Required for JSON."
        "\nInput Type: Boolean\n"
        "\nFlags: -u, --url"
        "\nDatakey: /Capabilities/test.common.url"
        "\nDescription: The URL to connect to. The format is [kq-ssh://]host[:port]. Schema and port are "
        "optional.\nDefault Port: 22"
        "\nRequirement: Required for CLI. Required for JSON."
        "\nInput Type: String\n"
        "\nFlags: -i, --testId"
        "\nDatakey: /Capabilities/common.test.test-id"
        "\nDescription: Test ID."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: String\n"
        "\nFlags: -t, --timeout"
        "\nDatakey: /Capabilities/common.test.max-step-time"
        "\nDescription: Test timeout (in seconds). Set to 0 for no timeout.\n"
        "    Default: 30 seconds\n"
        "    Minimum: 1 second (or 0 second for no-limit)\n"
        "    Maximum: No upper bound enforced by QEL."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: Integer\n"
        "\nFlags: -n, --username"
        "\nDatakey: /Capabilities/common.test.auth-username"
        "\nDescription: Username for the SSH connection."
        "\nRequirement: Required for CLI. Required for JSON."
        "\nInput Type: String\n"
        "\nFlags: -p, --password"
        "\nDatakey: /Capabilities/common.test.auth-password"
        "\nDescription: Password(plaintext) of the corresponding username for the SSH connection."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: String\n"
        "\nFlags: -c, --commands"
        "\nDatakey: /Capabilities/common.test.send-data-bytes"
        "\nDescription: Commands to be executed upon successful SSH connection.\n"
        "    Commands must be base64 encoded.\n"
        "    Maximum allowed characters in plaintext(decoded) commands is controlled by the MaxCommandLength "
        "setting."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: String\n"
        "\nFlags: -b, --maxDownloadBytes"
        "\nDatakey: /Capabilities/common.test.max-downloads-bytes"
        "\nDescription: Maximum number of command execution result bytes to be captured.\n"
        "    Default: 5'000'000 bytes (5MB)\n"
        "    Minimum: 0\n"
        "    Maximum: No upper bound enforced by QEL."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: String\n"
        "\nFlags: -g, --ignoreFileSizeLimits"
        "\nDatakey: /Capabilities/common.test.flag.ignore-file-size-limits"
        "\nDescription: Ignore any download limit if the value is 'true' (allowing unlimited download).\n"
        "    If false, the download limit is decided by max-download-bytes.\n"
        "    This flag has higher priority than max-download-bytes.\n"
        "    Default: false"
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: Boolean\n"
        "\nFlags: -H, --hostKeyFingerprints"
        "\nDatakey: /Capabilities/test.common.host-key-fingerprints"
        "\nDescription: Comma-separated list of the server host keys to accept, each either SHA256: followed "
        "by unpadded Base64 (as ssh-keygen -l prints it) or 64 hex digits. If given, the server's host key "
        "must match one of them before any credential is sent.\n"
        "Default: any host key is accepted"
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: String\n"
        "\nFlags: -f, --dataDirectory"
        "\nDatakey: /Settings/DataDirectory"
        "\nDescription: Storage path for SSH QEL. Currently unused."
        "\nRequirement: Optional for CLI. Required for JSON."
        "\nInput Type: String\n"
        "\nFlags: -l, --maxCommandLength"
        "\nDatakey: /Settings/MaxCommandLength"
        "\nDescription: Setting to limit the max allowed characters in commands.\n"
        "Default: 1'000\n"
        "Minimum: 1\n"
        "Maximum: No upper limit enforced by the QEL."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: Unsigned"
        "\nDepends On: -c,\n"
        "\nFlags: -d, --debug"
        "\nDatakey: /Settings/DebugModeOn"
        "\nDescription: Enable debug mode (primarily enables debug logging).\n"
        "Default: disabled"
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: Boolean\n"
        "\nFlags: -x, --unsecured"
        "\nDescription: Enable unsecured mode (primarily enables logging of sensitive QEL input/output "
        "values)."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: Boolean\n"
        "\nFlags: -k, --privateKey"
        "\nDatakey: /Capabilities/common.test.auth-private-key"
        "\nDescription: Private key (its text) for public key authentication, OpenSSH or PEM format: "
        "ed25519, "
        "ECDSA or RSA.\n"
        "    Tried before the password; give either privateKey or privateKeyFile.\n"
        "    An RSA key logs in only where the server accepts SHA-1 RSA signatures (ssh-rsa)."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: String\n"
        "\nFlags: -K, --privateKeyFile"
        "\nDatakey: /Capabilities/common.test.auth-private-key-file"
        "\nDescription: Path of a file holding the private key, read once at start; instead of privateKey."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: String\n"
        "\nFlags: -W, --privateKeyPassphrase"
        "\nDatakey: /Capabilities/common.test.auth-private-key-passphrase"
        "\nDescription: Passphrase of the private key, when one protects it."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: String\n"
        "\nFlags: -F, --format"
        "\nDatakey: /Settings/OutputFormat"
        "\nDescription: Output format: json (the result document), nagios (one status line with performance "
        "data; exit status 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN) or openmetrics (OpenMetrics text). "
        "Default: json"
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: String\n"
        "\nFlags: -w, --warning"
        "\nDatakey: /Settings/WarningSeconds"
        "\nDescription: With the nagios format: WARNING when the whole run takes longer than this many "
        "seconds (a decimal number such as 2.5). Default: none"
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: Double\n"
        "\nFlags: -C, --critical"
        "\nDatakey: /Settings/CriticalSeconds"
        "\nDescription: With the nagios format: CRITICAL when the whole run takes longer than this many "
        "seconds (a decimal number such as 2.5). Default: none"
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: Double\n"
        "\nFlags: -h, --help"
        "\nDescription: Print help message."
        "\nRequirement: Optional for CLI. Optional for JSON."
        "\nInput Type: Boolean\n";

    EXPECT_EQ(Run({"--help"}), expected);
}

namespace
{
class SshTestSessionPolicyFactoryJsonTest : public SshTestSessionPolicyFactoryTest
{
protected:
    // Runs the factory without arguments, which reads `line` as the JSON input on standard input.
    std::string RunWithJson(const std::string& line)
    {
        TestSupport::StdinPipe stdinPipe;
        stdinPipe.Write(line + "\n");
        stdinPipe.CloseWriter();
        return Run({});
    }
};
}  // namespace

TEST_F(SshTestSessionPolicyFactoryJsonTest, JsonInputFillsThePolicy)
{
    const std::string document =
        R"({"Capabilities":{"test.common.use-ipv6":true,"test.common.url":"kq-ssh://server.test:2022",)"
        R"("common.test.test-id":"t-9","common.test.max-step-time":12,"common.test.auth-username":"operator",)"
        R"("common.test.auth-password":1234,"common.test.send-data-bytes":")" +
        Encode("id") +
        R"(","common.test.max-downloads-bytes":4096,"common.test.flag.ignore-file-size-limits":false},)"
        R"("Settings":{"DataDirectory":"/var/qel/","MaxCommandLength":2,"DebugModeOn":true}})";
    ASSERT_EQ(RunWithJson(document), "");

    EXPECT_EQ(
        m_policy->ToString(),
        "Host: server.test, Port: 2022, Test ID: t-9, Timeout(s): 12, "
        "(Username and Password hidden in secured mode), Commands: id, Max Download Bytes: 4096, "
        "Max Command Length: 2, Debug Mode: Enabled, Unsecured Mode: Disabled, Data Directory: /var/qel/");
    EXPECT_TRUE(m_policy->IsIpv6Enabled());
    EXPECT_EQ(m_policy->GetPassword().Get(), "1234");
}

TEST_F(SshTestSessionPolicyFactoryJsonTest, JsonInputNeedsTheDataDirectory)
{
    EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>(
        [&]
        {
            RunWithJson(R"({"Capabilities":{"test.common.use-ipv6":false,"test.common.url":"server.test",)"
                        R"("common.test.auth-username":"operator","common.test.auth-password":"s3cret"}})");
        },
        "Expected option(-f) is not provided."));
}

TEST_F(SshTestSessionPolicyFactoryTest, InvalidUrlMessageLeavesOutTheUserInformation)
{
    EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>(
        [&] {
            Run({"-u", "kq-ssh://u:Zx9SecretQ@127.0.0.1:0", "-n", "operator", "-p", "s3cret"});
        },
        "kq-ssh://127.0.0.1:0 is not valid. Error: UrlComponents: Port must be a number between 1 and "
        "65'535. "
        "Port number out of range. Provided: 0"));
}

TEST_F(SshTestSessionPolicyFactoryTest, ControlCharactersInCredentialsAreRefused)
{
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"-u", "server.test", "-n", "op\nerator", "-p", "s3cret"},
         "The user name must not contain control characters."},
        {{"-u", "server.test", "-n", "operator", "-p", "s3\ncret"},
         "The password must not contain control characters."},
    };
    for (const auto& [arguments, message] : rows)
    {
        EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>([&] { Run(arguments); }, message));
    }
}

TEST_F(SshTestSessionPolicyFactoryTest, AKeyAloneLogsInAndAPasswordIsNoLongerRequired)
{
    const std::string keyText = TestSupport::GeneratedKeyText("ed25519-pass");
    const std::string keyPath = TestSupport::GeneratedKeyPath("ed25519-pass");
    const std::vector<std::vector<std::string>> givenAs = {
        {"-k", keyText, "-W", TestSupport::GeneratedKeyPassphrase},
        {"--privateKeyFile", keyPath, "--privateKeyPassphrase", TestSupport::GeneratedKeyPassphrase},
    };
    for (const std::vector<std::string>& keyArguments : givenAs)
    {
        SCOPED_TRACE(keyArguments[0]);
        std::vector<std::string> arguments = {"-u", "server.test", "-n", "operator"};
        arguments.insert(arguments.end(), keyArguments.begin(), keyArguments.end());
        ASSERT_EQ(Run(arguments), "");
        EXPECT_TRUE(m_policy->GetPassword().IsEmpty());
        EXPECT_EQ(m_policy->GetPrivateKey().GetText().Get(), keyText);
        EXPECT_EQ(m_policy->GetPrivateKey().GetPassphrase().Get(), TestSupport::GeneratedKeyPassphrase);
        // The type only: the key's text stays out of the logged input, unsecured mode or not.
        EXPECT_EQ(m_policy->ToString(),
                  "Host: server.test, Port: 22, Test ID: , Timeout(s): 30, "
                  "(Username and Password hidden in secured mode), Commands: , Max Download Bytes: 5000000, "
                  "Max Command Length: 1000, Debug Mode: Disabled, Unsecured Mode: Disabled, Data Directory: "
                  "/tmp/, Private Key: ssh-ed25519 (with passphrase)");
    }
    // With both, the password is kept for the login after the key.
    const SshTestSessionPolicy& both = RunWith({"-k", TestSupport::GeneratedKeyText("ecdsa256")});
    EXPECT_EQ(both.GetPassword().Get(), "s3cret");
    EXPECT_EQ(both.GetPrivateKey().GetAlgorithm(), "ecdsa-sha2-nistp256");
}

TEST_F(SshTestSessionPolicyFactoryTest, KeyInputsThatCannotLogInAreRefusedBeforeConnecting)
{
    const std::string key = TestSupport::GeneratedKeyText("ed25519");
    const std::string keyPath = TestSupport::GeneratedKeyPath("ed25519");
    const std::string base[] = {"-u", "server.test", "-n", "operator"};
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{}, "Either a password or a private key must be given."},
        {{"-W", "phrase"}, "A private key passphrase needs a private key or a private key file."},
        {{"-k", key, "-K", keyPath}, "The private key and the private key file cannot be given together."},
        {{"-k", "not a key"},
         "The private key cannot be used: it is not a private key in OpenSSH or PEM format."},
        {{"-K", TestSupport::GeneratedKeyPath("ecdsa384-pass")},
         "The private key cannot be used: it is protected by a passphrase, and none was given."},
        {{"-k", TestSupport::GeneratedKeyText("rsa-pkcs8-pass"), "-W", "wrong"},
         "The private key cannot be used: the passphrase is wrong, or the key is damaged."},
        {{"-K", "/nonexistent/key"},
         "The private key file /nonexistent/key cannot be read: No such file or directory"},
        {{"-K", "/tmp"}, "The private key file /tmp cannot be read: it is not a regular file."},
        {{"-k", "-----BEGIN OPENSSH PRIVATE KEY-----\tb3Blbn"},
         "The private key must not contain control characters."},
        {{"-k", key, "-W", "pass\nphrase"},
         "The private key passphrase must not contain control characters."},
    };
    for (const auto& [extra, message] : rows)
    {
        std::vector<std::string> arguments(std::begin(base), std::end(base));
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>([&] { Run(arguments); }, message));
    }
}

TEST_F(SshTestSessionPolicyFactoryJsonTest, JsonInputCarriesTheKeyWithItsLineBreaks)
{
    const std::string key = TestSupport::GeneratedKeyText("ecdsa384-pass");
    std::string escaped;
    for (const char character : key)
    {
        escaped += character == '\n' ? std::string("\\r\\n") : std::string(1, character);
    }
    ASSERT_EQ(RunWithJson(R"({"Capabilities":{"test.common.use-ipv6":false,"test.common.url":"server.test",)"
                          R"("common.test.auth-username":"operator","common.test.auth-private-key":")" +
                          escaped + R"(","common.test.auth-private-key-passphrase":")" +
                          TestSupport::GeneratedKeyPassphrase + R"("},"Settings":{"DataDirectory":"/tmp"}})"),
              "");
    EXPECT_EQ(m_policy->GetPrivateKey().GetText().Get(), key);
    EXPECT_EQ(m_policy->GetPrivateKey().GetAlgorithm(), "ecdsa-sha2-nistp384");
    EXPECT_TRUE(m_policy->GetPassword().IsEmpty());
}

TEST_F(SshTestSessionPolicyFactoryJsonTest, HostileJsonValuesAreRefusedAsInput)
{
    const auto lineWith = [](const std::string& member)
    {
        return R"({"Capabilities":{"test.common.use-ipv6":false,"test.common.url":"server.test",)"
               R"("common.test.auth-username":"operator",)" +
               member + R"(},"Settings":{"DataDirectory":"/tmp"}})";
    };
    const std::pair<std::string, std::string> rows[] = {
        {R"("common.test.auth-password":)" + std::string(1000, '[') + std::string(1000, ']'),
         "Invalid JSON input provided. Failed to parse the input string. It nests deeper than 64 levels."},
        {R"("common.test.auth-password":"p","common.test.max-downloads-bytes":1e300)",
         "stoll. Invalid maximum download bytes: 1e+300. Must be a valid integer."},
        {R"("common.test.auth-password":"p\r\nq")", "The password must not contain control characters."},
        {R"("common.test.auth-password":"p\u0000junk")", "The password must not contain control characters."},
    };
    for (const auto& [member, message] : rows)
    {
        EXPECT_TRUE(
            ThrowsWithMessage<XInvalidTestInputError>([&] { RunWithJson(lineWith(member)); }, message))
            << member.substr(0, 40);
    }
}

// The example the package ships for monitoring systems must stay input the monitor takes.
TEST_F(SshTestSessionPolicyFactoryJsonTest, ShippedExampleInputIsAccepted)
{
    std::ifstream file(TestSupport::SourcePath("docs/examples/ssh-check.json"));
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    ASSERT_EQ(RunWithJson(line), "");
    EXPECT_EQ(m_policy->GetCommands(), "uptime\n");
    EXPECT_EQ(m_policy->GetOutputSettings().format, QelLibrary::Reporting::OutputFormatEnum::Nagios);
    EXPECT_EQ(m_policy->GetOutputSettings().warningSeconds, 2.0);
    EXPECT_EQ(m_policy->GetOutputSettings().criticalSeconds, 5.0);
}

TEST_F(SshTestSessionPolicyFactoryTest, ExpectedHostKeysAreReadAndAMalformedOneIsNamedByPosition)
{
    const std::string openSsh = "SHA256:ZyMBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziHfQ";
    const std::string hex = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    ASSERT_EQ(Run({"-u", "server.test", "-n", "operator", "-p", "s3cret", "-H", hex + "," + openSsh}), "");
    EXPECT_EQ(m_policy->GetExpectedHostKeys().ToString(),
              "SHA256:ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0," + openSsh);
    EXPECT_NE(m_policy->ToString().find("Host Key Fingerprints: SHA256:ungWv48B"), std::string::npos);

    ASSERT_EQ(Run({"-u", "server.test", "-n", "operator", "-p", "s3cret", "--hostKeyFingerprints", " "}), "");
    EXPECT_FALSE(m_policy->GetExpectedHostKeys().IsConfigured());

    EXPECT_TRUE(ThrowsWithMessage<XInvalidTestInputError>(
        [&] {
            Run({"-u", "server.test", "-n", "operator", "-p", "s3cret", "-H", openSsh + ",Zx9SecretQ"});
        },
        "Expected host key fingerprint number 2 is malformed: give SHA256: followed by unpadded Base64 (as "
        "ssh-keygen -l prints it) or 64 hex digits."));
}
