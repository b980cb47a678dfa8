/*
 * Tests how the FTP session policy factory turns input into an FtpTestSessionPolicy. The input is
 * either command-line options or, when only the program name is given, one JSON line read from
 * standard input. The factory may also return the help text or throw XInvalidTestInputError. The
 * fixture builds the factory from the real option builder, command builder, URL factory and
 * networking wrapper. It keeps one policy handle across calls, so tests can check that help or
 * refused input leaves an earlier policy in place. A preset command and builder replace the real
 * parser to reach rules that the parser's own validation would otherwise catch first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Ftp/FtpTestSessionPolicyFactory.h"
#include "QelLibrary/IoHandler/IQelCommandBuilderFactory.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilderFactory.h"
#include "QelLibrary/IoHandler/IoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/Serialization/SerializationLibraryFactoryProvider.h"
#include "TestSupport/GeneratedKeys.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/StdinPipe.h"
#include "TestSupport/ThrowsWithMessage.h"

using namespace Ftp;
using QelLibrary::IoHandler::XInvalidTestInputError;
using QelLibrary::QelDomain::Seconds;

namespace
{
// Compared byte for byte with the factory's output, so any change to a flag, data key, wording,
// option order or default must be made here too. The raw string starts and ends with a line feed,
// and both are part of the expected text.
const std::string ExpectedHelpText = R"HELP(
Command Name: FTP QEL
Command Description: Native CLI monitor for FTP/FTPS/SFTP tests.

Flags: -6, --use-ipv6
Datakey: /Capabilities/test.common.use-ipv6
Description: If true, try v6 with v4 as fallback if no v6 present, otherwise use v4.
        Default: false.
Requirement: Optional for CLI. Required for JSON.
Input Type: Boolean

Flags: -u, --url
Datakey: /Capabilities/test.common.url
Description: The URL to connect to. The format is scheme://host[:port]/path. Port is optional except FTPS-Implicit.
        Accepted schemes are kq-ftp (for FTP), kq-ftps (for FTPS), kq-sftp (for SFTP).
        To use the implicit mode of FTPS, port number must be explicitly specified as 990 along with the kq-ftps scheme.
        Default Port for FTP (Active, Passive), FTPS (Explicit): 21
        Default Port for FTPS (Implicit): 990
        Default Port for SFTP: 22
Requirement: Required for CLI. Required for JSON.
Input Type: String

Flags: -i, --test-id
Datakey: /Capabilities/common.test.test-id
Description: Test ID.
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -t, --timeout
Datakey: /Capabilities/common.test.max-step-time
Description: Test timeout (in seconds). Set to 0 for no timeout.
        Default: 30 seconds
        Minimum: 1 second (or 0 second for no-limit)
        Maximum: No upper bound enforced by QEL.
Requirement: Optional for CLI. Optional for JSON.
Input Type: Integer

Flags: -n, --username
Datakey: /Capabilities/common.test.auth-username
Description: Username for the FTP connection. If not provided, an anonymous connection will be attempted.
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -p, --password
Datakey: /Capabilities/common.test.auth-password
Description: Password(plaintext) of the corresponding username for the FTP connection. If not provided, an anonymous connection will be attempted.
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -b, --max-download-bytes
Datakey: /Capabilities/common.test.max-downloads-bytes
Description: Maximum number of command execution result bytes to be captured.
        Default: 5'000'000 bytes (5MB)
        Minimum: 0
        Maximum: No upper bound enforced by QEL.
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -g, --ignore-file-size-limits
Datakey: /Capabilities/common.test.flag.ignore-file-size-limits
Description: Ignore any download limit if the value is 'true' (allowing unlimited download).
        If false, the download limit is decided by max-download-bytes.
        This flag has higher priority than max-download-bytes.
        Default: false
Requirement: Optional for CLI. Optional for JSON.
Input Type: Boolean

Flags: -f, --data-directory
Datakey: /Settings/DataDirectory
Description: Storage path for FTP QEL (Currently unused).
Requirement: Optional for CLI. Required for JSON.
Input Type: String

Flags: -d, --debug
Datakey: /Settings/DebugModeOn
Description: Enable debug mode (primarily enables debug logging).
        Default: disabled
Requirement: Optional for CLI. Optional for JSON.
Input Type: Boolean

Flags: -x, --unsecured
Description: Enable unsecured mode (primarily enables logging of sensitive QEL input/output values). This is meant only for CLI and cannot be enabled via QEL inputs. Default: disabled)
Requirement: Optional for CLI. Optional for JSON.
Input Type: Boolean

Flags: -S, --upload-size
Datakey: /Capabilities/common.test.send-data-bytes
Description: Size (in bytes) of random-generated binary data to be uploaded to the URL file path if upload is enabled.
        Default: 10'000 bytes (10KB)
        Minimum: 0 bytes
        Maximum: No upper bound enforced by QEL.
Requirement: Optional for CLI. Optional for JSON.
Input Type: Integer

Flags: -U, --enable-upload
Datakey: /Capabilities/kq-ftp.upload
Description: If true, a random-generated binary file will be uploaded to the URL file path after connection is established. If false, no upload will be performed.
        Default: false
Requirement: Optional for CLI. Optional for JSON.
Input Type: Boolean

Flags: -D, --enable-download
Datakey: /Capabilities/kq-ftp.download
Description: If true, the file at the URL file path will be downloaded after connection is established. If false, no download will be performed.
        Default: false
Requirement: Optional for CLI. Optional for JSON.
Input Type: Boolean

Flags: -G, --enable-get-file-size
Datakey: /Capabilities/kq-ftp.file-size
Description: If true, the size of the file at the URL file path will be retrieved after connection is established. If false, file size will not be retrieved.
        Default: false
Requirement: Optional for CLI. Optional for JSON.
Input Type: Boolean

Flags: -X, --enable-delete
Datakey: /Capabilities/kq-ftp.delete
Description: If true, the file at the URL file path will be deleted after connection is established.
        If false, no deletion will be performed.
        Default: false
Requirement: Optional for CLI. Optional for JSON.
Input Type: Boolean

Flags: -m, --passive-mode
Datakey: /Capabilities/kq-ftp.passive
Description: If true, passive mode will be used for FTP/FTPS connections. If false, active mode will be used instead.
        This option is ignored for SFTP connections.
        Default: false
Requirement: Optional for CLI. Optional for JSON.
Input Type: Boolean

Flags: -s, --ignore-ssl-errors
Datakey: /Capabilities/test.common.ignore-ssl-errors
Description: If true, SSL errors will be ignored for FTPS connections. If false, SSL errors will not be ignored.
        This option is ignored for FTP and SFTP connections.
        Default: false
Requirement: Optional for CLI. Optional for JSON.
Input Type: Boolean

Flags: -H, --host-key-fingerprints
Datakey: /Capabilities/test.common.host-key-fingerprints
Description: Comma-separated list of the SFTP server host keys to accept, each either SHA256: followed by unpadded Base64 (as ssh-keygen -l prints it) or 64 hex digits. If given, the server's host key must match one of them before any credential is sent.
        This option is for SFTP connections only.
        Default: any host key is accepted
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -L, --pinned-public-keys
Datakey: /Capabilities/test.common.pinned-public-keys
Description: Semicolon-separated list of the FTPS server public keys to accept, each sha256// followed by the Base64 of the SHA-256 of the DER public key. If given, the server's key must match one of them before any credential is sent, also with ignore-ssl-errors.
        This option is for FTPS connections only.
        Default: no pinning
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -P, --proxy-url
Datakey: /Capabilities/test.proxy.ftp
Description: Proxy URL for the FTP connection. Supports http://, https://, and schemeless host[:port] values. Schemeless values use HTTP.
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -B, --proxy-bypass-list
Datakey: /Capabilities/test.proxy.bypass-list
Description: Comma-separated list of destination URL patterns that should bypass the proxy. Semicolons are also accepted as separators.
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -N, --proxy-username
Datakey: /Capabilities/test.proxy.username
Description: Proxy username for the FTP connection. This is meant to be used along with the proxy option.
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -M, --proxy-password
Datakey: /Capabilities/test.proxy.password
Description: Proxy password for the FTP connection. This is meant to be used along with the proxy option.
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -k, --private-key
Datakey: /Capabilities/common.test.auth-private-key
Description: SFTP only: private key (its text) for public key authentication, OpenSSH or PEM format: ed25519, ECDSA or RSA.
        Tried before the password; give either private-key or private-key-file.
        An RSA key logs in only where the server accepts SHA-1 RSA signatures (ssh-rsa).
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -K, --private-key-file
Datakey: /Capabilities/common.test.auth-private-key-file
Description: SFTP only: path of a file holding the private key, read once at start; instead of private-key.
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -W, --private-key-passphrase
Datakey: /Capabilities/common.test.auth-private-key-passphrase
Description: SFTP only: passphrase of the private key, when one protects it.
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -F, --format
Datakey: /Settings/OutputFormat
Description: Output format: json (the result document), nagios (one status line with performance data; exit status 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN) or openmetrics (OpenMetrics text). Default: json
Requirement: Optional for CLI. Optional for JSON.
Input Type: String

Flags: -w, --warning
Datakey: /Settings/WarningSeconds
Description: With the nagios format: WARNING when the whole run takes longer than this many seconds (a decimal number such as 2.5). Default: none
Requirement: Optional for CLI. Optional for JSON.
Input Type: Double

Flags: -C, --critical
Datakey: /Settings/CriticalSeconds
Description: With the nagios format: CRITICAL when the whole run takes longer than this many seconds (a decimal number such as 2.5). Default: none
Requirement: Optional for CLI. Optional for JSON.
Input Type: Double

Flags: -h, --help
Description: Print help message.
Requirement: Optional for CLI. Optional for JSON.
Input Type: Boolean
)HELP";

using Arguments = std::vector<std::string>;

// Builds a new provider on every call and hands it a serialization provider. OptionBuilder and
// CommandBuilder therefore each get their builder from a separate provider instance.
std::shared_ptr<QelLibrary::IoHandler::IIoHandlerLibraryFactoryProvider> IoHandlerProvider()
{
    return std::make_shared<QelLibrary::IoHandler::IoHandlerLibraryFactoryProvider>(
        std::make_shared<QelLibrary::Serialization::SerializationLibraryFactoryProvider>());
}

std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilder> OptionBuilder()
{
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilder> builder;
    // Create fills the shared_ptr passed by reference instead of returning the builder.
    IoHandlerProvider()->GetQelCommandOptionBuilderFactory()->Create(builder);
    return builder;
}

std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> CommandBuilder()
{
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> builder;
    IoHandlerProvider()->GetQelCommandBuilderFactory()->Create(builder);
    return builder;
}

// The default argument is evaluated on every call, so each factory gets its own real command
// builder. RunPreset passes a builder that returns a fixed command instead.
std::unique_ptr<FtpTestSessionPolicyFactory> NewFactory(
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> commandBuilder = CommandBuilder())
{
    return std::make_unique<FtpTestSessionPolicyFactory>(
        OptionBuilder(), std::move(commandBuilder),
        std::make_shared<QelLibrary::Networking::UrlComponentsFactory>(),
        std::make_shared<QelLibrary::Networking::LinuxNetworkingWrapper>());
}

class FtpTestSessionPolicyFactoryTest : public ::testing::Test
{
protected:
    // Runs the factory on a command line; the program name is added in front.
    std::string RunCommandLine(const Arguments& arguments)
    {
        // The factory sees argv the way a process would, with the program name first and the
        // options after it.
        std::vector<const char*> argv{"ftp_monitor"};
        for (const std::string& argument : arguments)
        {
            // These pointers borrow the buffers of the strings in arguments, which stay alive
            // because arguments is held by reference until the call returns.
            argv.push_back(argument.c_str());
        }
        // m_policy is passed by reference. A successful run replaces it, and the tests expect help
        // and refused runs to leave it as it was.
        return m_factory->CreateOrReturnHelpMessage(static_cast<int>(argv.size()), argv.data(), m_policy);
    }

    // Runs the factory without arguments, so that it reads the JSON line from standard input.
    std::string RunJson(const std::string& line)
    {
        TestSupport::StdinPipe input;
        // The line ends with a line feed, and the writer is closed before the call. The factory
        // can then read exactly one line and sees end of input instead of waiting for more.
        input.Write(line + "\n");
        input.CloseWriter();
        // Only the program name in argv is what sends the factory down the JSON path.
        const char* argv[] = {"ftp_monitor"};
        return m_factory->CreateOrReturnHelpMessage(1, argv, m_policy);
    }

    // Fills the caller's handle with a policy of an earlier run and returns its address.
    const FtpTestSessionPolicy* HoldEarlierPolicy()
    {
        // A recognizable earlier policy whose address the tests compare after a run. This proves
        // the handle was neither reset nor replaced.
        m_policy = std::make_unique<FtpTestSessionPolicy>(
            QelLibrary::Networking::UrlComponents("kq-ftp", "old.example.com", "", "/old"), false);
        return m_policy.get();
    }

    // TEST_F builds a new fixture per test, so every test starts with a new factory whose
    // remembered output format is still the default.
    std::unique_ptr<FtpTestSessionPolicyFactory> m_factory = NewFactory();
    std::unique_ptr<FtpTestSessionPolicy> m_policy;
};

// Plain kq-ftp URL with no port, so the policy falls back to the FTP default port 21.
const std::string Url = "kq-ftp://127.0.0.1/upload/file.bin";
}  // namespace

TEST_F(FtpTestSessionPolicyFactoryTest, HelpSwitchReturnsTheExactHelpTextWhateverElseIsGiven)
{
    const FtpTestSessionPolicy* previousAddress = HoldEarlierPolicy();

    // The help output does not depend on a policy having been built, and it is returned instead of
    // an empty string.
    EXPECT_EQ(RunCommandLine({"-h"}), ExpectedHelpText);
    // Help wins even when an operation flag and an invalid timeout of -5 are also given, so help
    // is decided before any other option is validated.
    EXPECT_EQ(RunCommandLine({"-U", "--help", "-t", "-5"}), ExpectedHelpText);
    // The same earlier object is still held, not merely some policy: the help path does not touch
    // the handle.
    EXPECT_EQ(m_policy.get(), previousAddress);
}

TEST_F(FtpTestSessionPolicyFactoryTest, CommandLineWithOneOperationGivesADefaultPolicy)
{
    // The one operation flag -G is enough. Connect is added to the operation set by the factory,
    // which is why the expected set has two members.
    EXPECT_EQ(RunCommandLine({"-u", Url, "-G"}), "");
    ASSERT_NE(m_policy, nullptr);
    EXPECT_EQ(m_policy->GetHostname(), "127.0.0.1");
    // kq-ftp without a port gives 21, and connection mode stays Active because -m was not given.
    EXPECT_EQ(m_policy->GetPortNumber(), 21);
    EXPECT_EQ(m_policy->GetAbsoluteFilePath(), "/upload/file.bin");
    EXPECT_EQ(m_policy->GetProtocol(), FtpTestProtocol::FTP);
    EXPECT_EQ(m_policy->GetFtpConnectionMode(), FtpConnectionMode::Active);
    EXPECT_EQ(m_policy->GetOperationsToPerform(),
              (std::unordered_set<FtpTestOperation>{FtpTestOperation::Connect, FtpTestOperation::FileSize}));
    // Without -n, the anonymous user name is filled in.
    EXPECT_EQ(m_policy->GetUsername().Get(), "anonymous");
    EXPECT_EQ(m_policy->GetTestTimeout(), Seconds(30));
    // Defaults of 5'000'000 download bytes and 10'000 upload bytes, matching the defaults printed
    // in the help text.
    EXPECT_EQ(m_policy->GetMaxDownloadBytes(), 5000000u);
    EXPECT_EQ(m_policy->GetUploadSizeByteCount(), 10000u);
    EXPECT_FALSE(m_policy->IsIpv6Enabled());
    EXPECT_FALSE(m_policy->IsDebugModeEnabled());
    EXPECT_FALSE(m_policy->IsUnsecuredModeEnabled());
    EXPECT_FALSE(m_policy->IsSslErrorsIgnored());
    EXPECT_FALSE(m_policy->GetFtpProxyUrl().IsConfigured());
}

TEST_F(FtpTestSessionPolicyFactoryTest, CommandLineSetsEveryOption)
{
    // The scheme kq-ftps with explicit port 990 selects implicit FTPS, and -m switches to passive
    // mode. -t 0 and -S 0 are the lowest accepted values.
    EXPECT_EQ(RunCommandLine({"-6", "--url",   "kq-ftps://ftp.example.com:990/d/f.bin",
                              "-i", "test-42", "-t",
                              "0",  "-n",      "alice",
                              "-p", "secret",  "-b",
                              "10", "-d",      "-x",
                              "-S", "0",       "-U",
                              "-D", "-G",      "-X",
                              "-m", "-s"}),
              "");
    ASSERT_NE(m_policy, nullptr);
    EXPECT_EQ(m_policy->GetProtocol(), FtpTestProtocol::FTPS);
    EXPECT_EQ(m_policy->GetFtpsSecurityMode(), FtpsSecurityMode::Implicit);
    EXPECT_EQ(m_policy->GetFtpConnectionMode(), FtpConnectionMode::Passive);
    EXPECT_EQ(m_policy->GetPortNumber(), 990);
    EXPECT_EQ(m_policy->GetTestId(), "test-42");
    // A timeout of 0 is accepted as is; the help text describes it as no timeout.
    EXPECT_EQ(m_policy->GetTestTimeout(), Seconds(0));
    EXPECT_EQ(m_policy->GetUsername().Get(), "alice");
    EXPECT_EQ(m_policy->GetPassword().Get(), "secret");
    EXPECT_EQ(m_policy->GetMaxDownloadBytes(), 10u);
    EXPECT_EQ(m_policy->GetUploadSizeByteCount(), 0u);
    EXPECT_TRUE(m_policy->IsIpv6Enabled());
    EXPECT_TRUE(m_policy->IsDebugModeEnabled());
    EXPECT_TRUE(m_policy->IsUnsecuredModeEnabled());
    EXPECT_TRUE(m_policy->IsSslErrorsIgnored());
    // Five operations: Connect plus the four enabled by -U, -D, -G and -X.
    EXPECT_EQ(m_policy->GetOperationsToPerform().size(), 5u);
}

TEST_F(FtpTestSessionPolicyFactoryTest, DownloadLimitRules)
{
    // With -g, the limit is 2147483647 whether or not -b is also given. Without -g, the -b value
    // is used. A non-numeric -b such as "<Bytes.Invalid>" falls back to the 5'000'000 default
    // instead of being refused. A leading space and plus sign are tolerated, giving 12. Zero and
    // the largest row value pass through unchanged.
    const std::pair<Arguments, uint64_t> rows[] = {
        {{"-g", "-b", "10"}, 2147483647u},
        {{"-g"}, 2147483647u},
        {{"-b", "10"}, 10u},
        {{"-b", "<Bytes.Invalid>"}, 5000000u},
        {{"-b", " +12"}, 12u},
        {{"-b", "0"}, 0u},
        {{"-b", "9223372036854775807"}, 9223372036854775807u},
    };
    for (const auto& [limitArguments, expected] : rows)
    {
        // -D enables download so that the limit applies. Each row's arguments are appended after
        // the URL and operation.
        Arguments arguments{"-u", Url, "-D"};
        arguments.insert(arguments.end(), limitArguments.begin(), limitArguments.end());
        RunCommandLine(arguments);
        ASSERT_NE(m_policy, nullptr);
        // m_policy is replaced on every row; the row's last argument labels a failure.
        EXPECT_EQ(m_policy->GetMaxDownloadBytes(), expected) << limitArguments.back();
    }
}

TEST_F(FtpTestSessionPolicyFactoryTest, RefusedInputKeepsThePolicyHandleAndSaysWhy)
{
    // Shared by the two rows where a proxy URL is given with only one of the two proxy
    // credentials.
    const std::string bothOrNeither =
        "Proxy username and proxy password must either both be provided or both be empty.";
    // Each row must throw with exactly this message. A missing URL is reported before a missing
    // operation. Only kq- schemes are accepted. Port 990 with kq-ftp yields two sentences joined
    // in one message. An SFTP URL without a path has no absolute file path. Port 70000 is out of
    // range. 2147484 is one over the largest timeout, while -1 is rejected earlier by the option's
    // own input validation, hence the different message. A negative upload size is refused. Proxy
    // credentials need a proxy URL and must come as a pair. A socks5 proxy is unsupported.
    const std::pair<Arguments, std::string> rows[] = {
        {{"-G"}, "Expected option(-u) is not provided."},
        {{"-u", Url}, "At least one operation (upload, download, get file size, delete) must be enabled."},
        {{"-u", "ftp://127.0.0.1/f", "-G"}, "Unrecognized URL scheme: ftp"},
        {{"-u", "kq-ftp://127.0.0.1:990/f", "-G"},
         "Port 990 is reserved for implicit FTPS. Unrecognized protocol: kq-ftp"},
        {{"-u", "kq-sftp://127.0.0.1", "-G"},
         "URL must contain an absolute path for the FTP test session policy."},
        {{"-u", "kq-ftp://127.0.0.1:70000/f", "-G"},
         "UrlComponents: Port must be a number between 1 and 65'535. Port number out of range. Provided: "
         "70000"},
        {{"-u", Url, "-G", "-t", "2147484"},
         "Expected durationSeconds value is between [0,2147483]. Provided: 2147484"},
        {{"-u", Url, "-G", "-t", "-1"},
         "Incorrect input provided for option: -t. Input validation failed for value: -1"},
        {{"-u", Url, "-U", "-S", "-1"}, "Invalid input: -1. Upload size cannot be negative."},
        {{"-u", Url, "-G", "-N", "bob", "-M", "pass"}, "Proxy username/password require proxy URL."},
        {{"-u", Url, "-G", "-M", "pass"}, "Proxy username/password require proxy URL."},
        {{"-u", Url, "-G", "-P", "proxy.local:3128", "-M", "pass"}, bothOrNeither},
        {{"-u", Url, "-G", "-P", "proxy.local:3128", "-N", "bob"}, bothOrNeither},
        {{"-u", Url, "-G", "-P", "socks5://proxy.local:1080"},
         "Unsupported FTP proxy URL scheme. Only http, https, and schemeless HTTP proxy URLs are supported."},
    };
    for (const auto& [arguments, message] : rows)
    {
        // Re-armed before every row, so each row on its own proves that a refused run keeps the
        // earlier policy.
        const FtpTestSessionPolicy* previousAddress = HoldEarlierPolicy();
        // The call is wrapped in a lambda so the helper can run it and check both the exception
        // type and the exact message.
        EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>([&] { RunCommandLine(arguments); },
                                                                           message));
        EXPECT_EQ(m_policy.get(), previousAddress);
    }
}

TEST_F(FtpTestSessionPolicyFactoryTest, ServerIdentityInputsReachThePolicyForTheirProtocolOnly)
{
    const std::string fingerprint = "SHA256:ZyMBFA1efWsjyeNXbI5aZc5hRVvzB7qLz2cB9iziHfQ";
    const std::string pin = "sha256//47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";
    // A single -H fingerprint on an SFTP URL is stored, and ToString gives back exactly the text
    // that was passed.
    EXPECT_EQ(RunCommandLine({"-u", "kq-sftp://127.0.0.1/f", "-G", "-H", fingerprint}), "");
    ASSERT_NE(m_policy, nullptr);
    EXPECT_EQ(m_policy->GetExpectedHostKeys().ToString(), fingerprint);
    // The FTPS-only option stays unconfigured when only the SFTP option was given.
    EXPECT_FALSE(m_policy->GetPinnedPublicKeys().IsConfigured());

    // The same check through JSON for FTPS: port 990 makes it implicit. use-ipv6 and DataDirectory
    // are present because the JSON path requires them.
    EXPECT_EQ(
        RunJson(R"({"Capabilities":{"test.common.url":"kq-ftps://127.0.0.1:990/f","kq-ftp.file-size":true,)"
                R"("test.common.use-ipv6":false,"test.common.pinned-public-keys":")" +
                pin + R"("},"Settings":{"DataDirectory":"/tmp"}})"),
        "");
    ASSERT_NE(m_policy, nullptr);
    // For one entry, ToCurlOption returns the pin text unchanged, and the SFTP fingerprint option
    // stays unconfigured.
    EXPECT_EQ(m_policy->GetPinnedPublicKeys().ToCurlOption(), pin);
    EXPECT_FALSE(m_policy->GetExpectedHostKeys().IsConfigured());

    // A check that cannot run must not look like one that passed; a malformed item is named by position.
    const std::pair<Arguments, std::string> refused[] = {
        {{"-u", Url, "-G", "-H", fingerprint},
         "Expected host key fingerprints apply to SFTP (kq-sftp) only."},
        {{"-u", "kq-ftps://127.0.0.1/f", "-G", "-H", fingerprint},
         "Expected host key fingerprints apply to SFTP (kq-sftp) only."},
        {{"-u", "kq-sftp://127.0.0.1/f", "-G", "-L", pin},
         "Pinned public keys apply to FTPS (kq-ftps) only."},
        {{"-u", "kq-sftp://127.0.0.1/f", "-G", "--host-key-fingerprints", fingerprint + ",secret"},
         "Expected host key fingerprint number 2 is malformed: give SHA256: followed by unpadded Base64 (as "
         "ssh-keygen -l prints it) or 64 hex digits."},
        {{"-u", "kq-ftps://127.0.0.1/f", "-G", "--pinned-public-keys", "secret;" + pin},
         "Pinned public key number 1 is malformed: give sha256// followed by the Base64 of a SHA-256 hash."},
    };
    // A fingerprint for a non-SFTP URL and a pin for a non-FTPS URL are refused instead of
    // ignored. Positions count from one: the bad item is second in the comma-separated
    // fingerprints and first in the semicolon-separated pins. The expected messages do not contain
    // the bad item's text.
    for (const auto& [arguments, message] : refused)
    {
        EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>([&] { RunCommandLine(arguments); },
                                                                           message));
    }
}

TEST_F(FtpTestSessionPolicyFactoryTest, PrivateKeyLogsInOverSftpOnly)
{
    // Text of a generated ed25519 test key; the test only passes it through and compares it, never
    // inspecting its content.
    const std::string key = TestSupport::GeneratedKeyText("ed25519");
    const std::string sftpUrl = "kq-sftp://127.0.0.1/upload/file.bin";
    const std::string sftpOnly =
        "The private key options are for SFTP only; FTP and FTPS log in with a user name and password.";
    // -k, -K and -W are each refused on FTP and FTPS URLs. The -K row with a path that does not
    // exist still gets the protocol message, so the protocol check comes before the key file is
    // read. On SFTP, -k and -K together are refused, and text that is not a key is refused as
    // well.
    const std::pair<Arguments, std::string> refused[] = {
        {{"-u", Url, "-G", "-k", key}, sftpOnly},
        {{"-u", "kq-ftps://127.0.0.1/f", "-G", "-K", "/nonexistent"}, sftpOnly},
        {{"-u", Url, "-G", "-W", "phrase"}, sftpOnly},
        {{"-u", sftpUrl, "-G", "-k", key, "-K", TestSupport::GeneratedKeyPath("ed25519")},
         "The private key and the private key file cannot be given together."},
        {{"-u", sftpUrl, "-G", "-k", "garbage"},
         "The private key cannot be used: it is not a private key in OpenSSH or PEM format."},
    };
    for (const auto& [arguments, message] : refused)
    {
        EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>([&] { RunCommandLine(arguments); },
                                                                           message));
    }

    // Without a password of the user's own, the key is the only method tried.
    ASSERT_EQ(RunCommandLine({"-u", sftpUrl, "-G", "-n", "bob", "--private-key-file",
                              TestSupport::GeneratedKeyPath("ecdsa384-pass"), "--private-key-passphrase",
                              TestSupport::GeneratedKeyPassphrase}),
              "");
    // The key read from the passphrase-protected file reports the ecdsa-sha2-nistp384 algorithm,
    // and the passphrase is kept with the key.
    EXPECT_EQ(m_policy->GetPrivateKey().GetAlgorithm(), "ecdsa-sha2-nistp384");
    EXPECT_EQ(m_policy->GetPrivateKey().GetPassphrase().Get(), TestSupport::GeneratedKeyPassphrase);
    // No -p was given, so the password stays empty; unlike the user name, it gets no default.
    EXPECT_TRUE(m_policy->GetPassword().IsEmpty());
    std::ostringstream text;
    // The policy's stream output names the key algorithm and marks that a passphrase is present.
    text << *m_policy;
    EXPECT_NE(text.str().find(", Private Key: ecdsa-sha2-nistp384 (with passphrase)"), std::string::npos);

    // With -p and an inline -k, both the key text and the password are kept.
    ASSERT_EQ(RunCommandLine({"-u", sftpUrl, "-G", "-n", "bob", "-p", "pw", "-k", key}), "");
    EXPECT_EQ(m_policy->GetPrivateKey().GetText().Get(), key);
    EXPECT_EQ(m_policy->GetPassword().Get(), "pw");
}

TEST_F(FtpTestSessionPolicyFactoryTest, InvalidBypassPatternIsRefusedAsInput)
{
    try
    {
        // The bypass entry has an unbalanced parenthesis; the expected path is the throw, and
        // reaching FAIL means it was accepted.
        RunCommandLine({"-u", Url, "-G", "-B", "a(b"});
        FAIL() << "an unbalanced pattern was accepted";
    }
    catch (const XInvalidTestInputError& error)
    {
        // rfind with position 0 is a starts-with test. Only the prefix naming the entry is pinned,
        // and the text after it is left free.
        EXPECT_EQ(std::string(error.what()).rfind("Invalid proxy bypass-list entry: a(b. ", 0), 0u)
            << error.what();
    }
}

TEST_F(FtpTestSessionPolicyFactoryTest, BypassListIsConsultedOnlyWithAProxy)
{
    struct Row
    {
        std::string url;
        Arguments proxyArguments;
        bool bypassed;
    };
    const Row rows[] = {
        {"kq-ftp://files.example.com/f", {"-P", "proxy.local:3128", "-B", "*.EXAMPLE.com"}, true},
        {"kq-ftp://files.example.com/f",
         {"-P", "proxy.local:3128", "-N", "u", "-M", "p", "-B", "other;*.net"},
         false},
        {"kq-ftp://files.example.com/f", {"-B", "*.example.com"}, false},
        // The pattern is matched against the target URL, which writes an IPv6 literal in brackets.
        {"kq-sftp://[::1]:2222/home/f", {"-P", "proxy.local:3128", "-B", "sftp://[::1]:2222/"}, true},
        {"kq-ftps://127.0.0.1:990/f", {"-P", "proxy.local:3128", "-B", "ftps://127.0.0.1:990/f"}, true},
        {"kq-ftps://127.0.0.1/f", {"-P", "proxy.local:3128", "-B", "ftps://"}, false},
    };
    for (const Row& row : rows)
    {
        Arguments arguments{"-u", row.url, "-G"};
        arguments.insert(arguments.end(), row.proxyArguments.begin(), row.proxyArguments.end());
        RunCommandLine(arguments);
        ASSERT_NE(m_policy, nullptr);
        // The row's last proxy argument is the pattern, which together with the URL labels a
        // failing row.
        EXPECT_EQ(m_policy->IsProxyBypassed(), row.bypassed) << row.url << " " << row.proxyArguments.back();
        // The list is kept in every row, including the one without a proxy, so only
        // IsProxyBypassed depends on -P being present.
        EXPECT_FALSE(m_policy->GetProxyBypassList().IsEmpty());
    }
}

TEST_F(FtpTestSessionPolicyFactoryTest, JsonInputBecomesAPolicy)
{
    EXPECT_EQ(
        RunJson(R"({"Capabilities":{"test.common.url":"kq-sftp://127.0.0.1:2222/home/u/f.bin",)"
                R"("test.common.use-ipv6":true,"common.test.test-id":1234,"common.test.max-step-time":7,)"
                R"("common.test.auth-username":"alice","common.test.auth-password":"secret",)"
                R"("common.test.max-downloads-bytes":10,"common.test.flag.ignore-file-size-limits":false,)"
                R"("common.test.send-data-bytes":500,"kq-ftp.upload":true,"kq-ftp.delete":true,)"
                R"("kq-ftp.download":false,"test.proxy.ftp":"http://proxy.local:3128",)"
                R"("test.proxy.username":"bob","test.proxy.password":"bobpass",)"
                R"("test.proxy.bypass-list":"*.lan"},)"
                R"("Settings":{"DataDirectory":"/var/lib/qel","DebugModeOn":true}})"),
        "");
    ASSERT_NE(m_policy, nullptr);
    EXPECT_EQ(m_policy->GetProtocol(), FtpTestProtocol::SFTP);
    EXPECT_EQ(m_policy->GetPortNumber(), 2222);
    EXPECT_TRUE(m_policy->IsIpv6Enabled());
    EXPECT_EQ(m_policy->GetTestId(), "1234");
    EXPECT_EQ(m_policy->GetTestTimeout(), Seconds(7));
    EXPECT_EQ(m_policy->GetUsername().Get(), "alice");
    EXPECT_EQ(m_policy->GetPassword().Get(), "secret");
    EXPECT_EQ(m_policy->GetMaxDownloadBytes(), 10u);
    EXPECT_EQ(m_policy->GetUploadSizeByteCount(), 500u);
    EXPECT_TRUE(m_policy->IsDebugModeEnabled());
    // There is no data key for unsecured mode, and it stays off for this JSON input.
    EXPECT_FALSE(m_policy->IsUnsecuredModeEnabled());
    EXPECT_EQ(m_policy->GetOperationsToPerform(),
              (std::unordered_set<FtpTestOperation>{FtpTestOperation::Connect, FtpTestOperation::Upload,
                                                    FtpTestOperation::Delete}));
    EXPECT_EQ(m_policy->GetProxyUrl(), "http://proxy.local:3128");
    EXPECT_EQ(m_policy->GetProxyUsername().Get(), "bob");
    EXPECT_EQ(m_policy->GetProxyPassword().Get(), "bobpass");
    EXPECT_EQ(m_policy->GetProxyBypassList().ToString(), "*.lan");
    EXPECT_FALSE(m_policy->IsProxyBypassed());
}

TEST_F(FtpTestSessionPolicyFactoryTest, JsonIgnoreFileSizeLimitsWinsOverTheByteLimit)
{
    // The byte limit arrives as the JSON string "10" rather than a number and is still read, yet
    // the ignore flag overrides it.
    RunJson(R"({"Capabilities":{"test.common.url":"kq-ftp://127.0.0.1/f","test.common.use-ipv6":false,)"
            R"("kq-ftp.download":true,"common.test.max-downloads-bytes":"10",)"
            R"("common.test.flag.ignore-file-size-limits":true},"Settings":{"DataDirectory":"/d"}})");
    ASSERT_NE(m_policy, nullptr);
    EXPECT_EQ(m_policy->GetMaxDownloadBytes(), 2147483647u);
}

TEST_F(FtpTestSessionPolicyFactoryTest, JsonInputMustCarryTheRequiredKeys)
{
    // On the JSON path, missing required keys are reported by their command-line flag:
    // DataDirectory as -f and use-ipv6 as -6. With both present but no operation, the operation
    // rule applies.
    const std::pair<std::string, std::string> rows[] = {
        {R"({"Capabilities":{"test.common.url":"kq-ftp://127.0.0.1/f","test.common.use-ipv6":false,)"
         R"("kq-ftp.file-size":true},"Settings":{}})",
         "Expected option(-f) is not provided."},
        {R"({"Capabilities":{"test.common.url":"kq-ftp://127.0.0.1/f","kq-ftp.file-size":true},)"
         R"("Settings":{"DataDirectory":"/d"}})",
         "Expected option(-6) is not provided."},
        {R"({"Capabilities":{"test.common.url":"kq-ftp://127.0.0.1/f","test.common.use-ipv6":false},)"
         R"("Settings":{"DataDirectory":"/d"}})",
         "At least one operation (upload, download, get file size, delete) must be enabled."},
    };
    for (const auto& [line, message] : rows)
    {
        // Re-armed for each line, as in the command-line table, so each refusal must leave the
        // handle on this object.
        const FtpTestSessionPolicy* previousAddress = HoldEarlierPolicy();
        EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>([&] { RunJson(line); }, message));
        EXPECT_EQ(m_policy.get(), previousAddress);
    }
}

// A command whose parsed values are given directly, for rules that the real command's own checks hide.
namespace
{
// Stands in for the parsed command. Parse only runs the supplied callback, and each TryGet answers
// from a fixed map from flag to text. This lets a test skip option validation or throw from inside
// parsing.
class PresetCommand : public QelLibrary::IoHandler::IQelCommand
{
public:
    PresetCommand(std::map<char, std::string> values, std::function<void()> onParse)
        : m_values(std::move(values)), m_onParse(std::move(onParse))
    {
    }

    void Parse(int, const char* const*) override { m_onParse(); }
    bool TryGet(char flag, bool& value) const override
    {
        // Only the exact text "true" reads as true; any other present text reads as false.
        return Read(flag, [&](auto& text) { value = text == "true"; });
    }
    bool TryGet(char flag, int64_t& value) const override
    {
        // std::stoll throws on text that is not a number; here the rows give int64 flags no such
        // text.
        return Read(flag, [&](auto& text) { value = std::stoll(text); });
    }
    // Unsigned and double reads always report the flag as absent. Only the bool, int64 and string
    // reads consult the map.
    bool TryGet(char, uint64_t&) const override { return false; }
    bool TryGet(char, double&) const override { return false; }
    bool TryGet(char flag, std::string& value) const override
    {
        return Read(flag, [&](auto& text) { value = text; });
    }
    std::string GetHelpMessage() const override { return "help"; }
    // An empty set of short-circuit flags, so no flag can take the help path.
    const std::set<char>& GetShortCircuitCommandOptionFlags() const override { return m_noFlags; }
    const QelLibrary::IoHandler::CommandOptionList& GetCommandOptions() const override { return m_noOptions; }
    const std::string& GetName() const override { return m_name; }
    const std::string& GetDescription() const override { return m_name; }

private:
    // Returns false and leaves the caller's value untouched when the flag is absent. Otherwise it
    // hands the stored text to the conversion and returns true.
    template <typename Store>
    bool Read(char flag, Store store) const
    {
        const auto found = m_values.find(flag);
        if (found == m_values.end())
        {
            return false;
        }
        store(found->second);
        return true;
    }

    std::map<char, std::string> m_values;
    std::function<void()> m_onParse;
    std::set<char> m_noFlags;
    QelLibrary::IoHandler::CommandOptionList m_noOptions;
    std::string m_name = "preset";
};

// Accepts and drops every option and detail the factory adds, then hands back the preset command.
// Build moves the command out, so a second Build would return null.
class PresetCommandBuilder : public QelLibrary::IoHandler::IQelCommandBuilder
{
public:
    explicit PresetCommandBuilder(std::unique_ptr<QelLibrary::IoHandler::IQelCommand> command)
        : m_command(std::move(command))
    {
    }

    IQelCommandBuilder& AddOption(std::unique_ptr<QelLibrary::IoHandler::IQelCommandOption>) override
    {
        return *this;
    }
    IQelCommandBuilder& AddShortCircuitOption(
        std::unique_ptr<QelLibrary::IoHandler::IQelCommandOption>) override
    {
        return *this;
    }
    IQelCommandBuilder& AddCommandDetails(const std::string&, const std::string&) override { return *this; }
    std::unique_ptr<QelLibrary::IoHandler::IQelCommand> Build() override { return std::move(m_command); }

private:
    std::unique_ptr<QelLibrary::IoHandler::IQelCommand> m_command;
};

// The preset command ignores argv, so the -x there has no effect. The policy is local, so only the
// return value or the exception is observed.
std::string RunPreset(
    std::map<char, std::string> values, std::function<void()> onParse = [] {})
{
    auto factory = NewFactory(std::make_shared<PresetCommandBuilder>(
        std::make_unique<PresetCommand>(std::move(values), std::move(onParse))));
    std::unique_ptr<FtpTestSessionPolicy> policy;
    const char* argv[] = {"ftp_monitor", "-x"};
    return factory->CreateOrReturnHelpMessage(2, argv, policy);
}
}  // namespace

TEST(FtpTestSessionPolicyFactoryRulesTest, RulesBehindTheCommandsOwnChecks)
{
    // The factory itself refuses a missing URL when parsing reports none. With download on, the
    // factory converts -b text with stoull: non-numeric text and a value outside the unsigned
    // 64-bit range each produce their own message.
    const std::pair<std::map<char, std::string>, std::string> rows[] = {
        {{{'G', "true"}}, "URL is required to create a test session policy."},
        {{{'u', Url}, {'D', "true"}, {'b', "abc"}}, "stoull. Invalid input: abc. Expected a number."},
        {{{'u', Url}, {'D', "true"}, {'b', "18446744073709551616"}},
         "stoull. Invalid input: 18446744073709551616 is outside the range of the desired type"},
    };
    for (const auto& [values, message] : rows)
    {
        EXPECT_TRUE(
            TestSupport::ThrowsWithMessage<XInvalidTestInputError>([&] { RunPreset(values); }, message));
    }
}

TEST(FtpTestSessionPolicyFactoryRulesTest, OnlyBrokenInvariantsBecomeInvalidInput)
{
    // An XBrokenInvariantsError thrown while parsing comes out as XInvalidTestInputError with the
    // same message. A std::logic_error thrown at the same point passes through unchanged.
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>(
        [] {
            RunPreset({},
                      [] { throw QelLibrary::XBrokenInvariantsError("Could not create an input parser."); });
        },
        "Could not create an input parser."));
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<std::logic_error>(
        [] { RunPreset({}, [] { throw std::logic_error("unrelated"); }); }, "unrelated"));
}

TEST(FtpTestSessionPolicyFactoryConstructionTest, RefusesMissingCollaboratorsInOrder)
{
    auto urlFactory = std::make_shared<QelLibrary::Networking::UrlComponentsFactory>();
    auto wrapper = std::make_shared<QelLibrary::Networking::LinuxNetworkingWrapper>();
    using QelLibrary::XBrokenInvariantsError;
    // The constructor checks its collaborators in parameter order and reports the first null one.
    // With all four null, only the option builder is named.
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { FtpTestSessionPolicyFactory(nullptr, nullptr, nullptr, nullptr); },
        "CommandOptionBuilder cannot be null."));
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { FtpTestSessionPolicyFactory(OptionBuilder(), nullptr, nullptr, nullptr); },
        "CommandBuilder cannot be null."));
    // The wrapper is supplied, so the URL factory is the first null collaborator and the one
    // named.
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { FtpTestSessionPolicyFactory(OptionBuilder(), CommandBuilder(), nullptr, wrapper); },
        "UrlComponentsFactory cannot be null."));
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { FtpTestSessionPolicyFactory(OptionBuilder(), CommandBuilder(), urlFactory, nullptr); },
        "LinuxNetworkingWrapper cannot be null."));
}

// A line feed in a password would reach the server as a command line of its own; a NUL would cut the
// password short. Neither may leave the monitor, and the message never quotes the value.
TEST_F(FtpTestSessionPolicyFactoryTest, ControlCharactersInCredentialsAreRefusedBeforeAnythingIsSent)
{
    // A schemeless proxy value, accepted as HTTP, so rows that test proxy credentials pass the
    // proxy checks.
    const std::string proxy = "proxy.local:3128";
    const struct
    {
        Arguments arguments;
        std::string message;
    } rows[] = {
        {{"-n", std::string("bob\r\nDELE victim.txt")}, "The user name must not contain control characters."},
        {{"-n", "bob", "-p", "pw1\nDELE victim.txt"}, "The password must not contain control characters."},
        {{"-n", "bob", "-p", "pw\x7f"}, "The password must not contain control characters."},
        {{"-n", "bob", "-p", "pw\x1b[0m"}, "The password must not contain control characters."},
        {{"-P", proxy, "-N", "px\tuser", "-M", "pass"},
         "The proxy user name must not contain control characters."},
        {{"-P", proxy, "-N", "pxuser", "-M", "pa\rss"},
         "The proxy password must not contain control characters."},
    };
    // Each row adds a valid URL and -G, so the credential check is the only rule that fails.
    // Carriage return, line feed, tab, DEL (\x7f) and ESC all count as control characters, and
    // each credential has its own message.
    for (const auto& row : rows)
    {
        Arguments arguments = {"-u", Url, "-G"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>([&] { RunCommandLine(arguments); },
                                                                           row.message));
    }
    // Printable characters beyond ASCII and spaces are fine.
    RunCommandLine({"-u", Url, "-G", "-n", "b ob", "-p", "p\xc3\xa4ss word"});
    ASSERT_NE(m_policy, nullptr);
    // Multi-byte UTF-8 and an inner space are kept byte for byte.
    EXPECT_EQ(m_policy->GetPassword().Get(), "p\xc3\xa4ss word");
}

TEST_F(FtpTestSessionPolicyFactoryTest, JsonCredentialsWithControlCharactersAreRefused)
{
    const std::string line =
        R"({"Capabilities":{"test.common.use-ipv6":false,"test.common.url":")" + Url +
        R"(","kq-ftp.file-size":true,"common.test.auth-username":"u","common.test.auth-password":"a\u0000b"},)"
        R"("Settings":{"DataDirectory":"/tmp"}})";
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>(
        [&] { RunJson(line); }, "The password must not contain control characters."));
}

// Deep nesting would overflow the stack while the value is turned into text; a text after the digits of the
// byte limit would silently make it 1.
TEST_F(FtpTestSessionPolicyFactoryTest, HostileJsonValuesAreRefusedAsInput)
{
    // Adds one member to an otherwise valid JSON line, so only that member can cause the refusal.
    const auto lineWith = [](const std::string& member)
    {
        return R"({"Capabilities":{"test.common.use-ipv6":false,"test.common.url":")" + Url +
               R"(","kq-ftp.file-size":true,)" + member + R"(},"Settings":{"DataDirectory":"/tmp"}})";
    };
    // Deep enough to be refused; the process-level test sends 100000 levels.
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    // Nesting of 1000 levels is refused at the 64-level limit, whichever key holds it. A byte
    // limit of 1e300 is refused, and the message prints the parsed number as 1e+300.
    const std::pair<std::string, std::string> rows[] = {
        {R"("common.test.auth-password":)" + deep,
         "Invalid JSON input provided. Failed to parse the input string. It nests deeper than 64 levels."},
        {R"("common.test.test-id":)" + deep,
         "Invalid JSON input provided. Failed to parse the input string. It nests deeper than 64 levels."},
        {R"("common.test.max-downloads-bytes":1e300)",
         "stoll. Invalid maximum download bytes: 1e+300. Must be a valid integer."},
    };
    for (const auto& [member, message] : rows)
    {
        EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>([&] { RunJson(lineWith(member)); },
                                                                           message))
            << member.substr(0, 40);
    }
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<XInvalidTestInputError>(
        [&] {
            // On the command line, exponent notation for -b is refused too, and the message
            // repeats the text as given.
            RunCommandLine({"-u", Url, "-G", "-b", "1e9"});
        },
        "stoll. Invalid maximum download bytes: 1e9. Must be a valid integer."));
}

TEST_F(FtpTestSessionPolicyFactoryTest, UserInformationEndsAtTheLastAtSignOfTheAuthority)
{
    RunCommandLine(
        {"-u", "kq-ftp://u:Pw@rd12@127.0.0.1:2121/x@y", "-G", "-P", "http://pu:p@ss@127.0.0.1:3128"});
    ASSERT_NE(m_policy, nullptr);
    EXPECT_EQ(m_policy->GetHostname(), "127.0.0.1");
    EXPECT_EQ(m_policy->GetPortNumber(), 2121);
    EXPECT_EQ(m_policy->GetFtpProxyUrl().GetEffectiveCurlUrl(), "http://127.0.0.1:3128");
}

TEST_F(FtpTestSessionPolicyFactoryTest, OutputFormatAndThresholdsComeFromEitherInput)
{
    using QelLibrary::Reporting::OutputFormatEnum;
    // Without -F, -w or -C, the format is Json and both thresholds are unset.
    RunCommandLine({"-u", Url, "-G"});
    ASSERT_NE(m_policy, nullptr);
    EXPECT_EQ(m_policy->GetOutputSettings().format, OutputFormatEnum::Json);
    EXPECT_FALSE(m_policy->GetOutputSettings().warningSeconds);
    EXPECT_FALSE(m_policy->GetOutputSettings().criticalSeconds);

    // Long and short flags mix, and 2.5 and 10 parse as doubles.
    RunCommandLine({"-u", Url, "-G", "--format", "nagios", "-w", "2.5", "--critical", "10"});
    EXPECT_EQ(m_policy->GetOutputSettings().format, OutputFormatEnum::Nagios);
    EXPECT_EQ(m_policy->GetOutputSettings().warningSeconds, 2.5);
    EXPECT_EQ(m_policy->GetOutputSettings().criticalSeconds, 10.0);

    // JSON numbers, whole or not, are seconds as well.
    RunJson(R"({"Capabilities":{"test.common.url":"kq-ftp://127.0.0.1/f","test.common.use-ipv6":false,)"
            R"("kq-ftp.file-size":true},"Settings":{"DataDirectory":"/d","OutputFormat":"openmetrics",)"
            R"("WarningSeconds":1,"CriticalSeconds":0.25}})");
    // The same handle is replaced by the JSON run, so these checks read that run's values.
    EXPECT_EQ(m_policy->GetOutputSettings().format, OutputFormatEnum::OpenMetrics);
    EXPECT_EQ(m_policy->GetOutputSettings().warningSeconds, 1.0);
    EXPECT_EQ(m_policy->GetOutputSettings().criticalSeconds, 0.25);
}

TEST_F(FtpTestSessionPolicyFactoryTest, AnythingButAFormatNameOrPlainDecimalSecondsIsRefused)
{
    // Format names are lower case only and may not be empty. Thresholds must be non-negative plain
    // decimals: an exponent, infinity, hex, a lone point, a comma, a leading space, a unit suffix
    // and a second point are all refused.
    const Arguments refused[] = {
        {"-F", "xml"},  {"-F", "Nagios"}, {"-F", ""},    {"-w", "-1"}, {"-w", "1e3"}, {"-w", "inf"},
        {"-w", "0x10"}, {"-w", "."},      {"-C", "2,5"}, {"-C", " 2"}, {"-C", "2s"},  {"-C", "1.2.3"},
    };
    for (const Arguments& arguments : refused)
    {
        Arguments withUrl = {"-u", Url, "-G"};
        withUrl.insert(withUrl.end(), arguments.begin(), arguments.end());
        EXPECT_THROW(RunCommandLine(withUrl), XInvalidTestInputError)
            << arguments[0] << " '" << arguments[1] << "'";
    }
    // In JSON, a threshold given as the string "-2" is refused as well.
    EXPECT_THROW(
        RunJson(R"({"Capabilities":{"test.common.url":"kq-ftp://127.0.0.1/f","test.common.use-ipv6":)"
                R"(false,"kq-ftp.file-size":true},"Settings":{"DataDirectory":"/d","WarningSeconds":"-2"}})"),
        XInvalidTestInputError);
}

// Refused input is still answered in the format it asked for, when the input was read that far.
TEST_F(FtpTestSessionPolicyFactoryTest, RefusedInputStillTellsTheFormatItAskedFor)
{
    using QelLibrary::Reporting::OutputFormatEnum;
    // Before any run, the factory reports the Json default.
    EXPECT_EQ(m_factory->GetRequestedOutputFormat(), OutputFormatEnum::Json) << "nothing read yet";
    // The format is remembered as soon as -F is read, so it survives a later missing URL, missing
    // operation or bad threshold. The yaml row follows a nagios row yet yields Json, so each run
    // starts again from the default and an unknown name does not change it.
    const std::pair<Arguments, OutputFormatEnum> rows[] = {
        {{"-F", "nagios", "-G"}, OutputFormatEnum::Nagios},                           // no URL
        {{"-u", Url, "-F", "openmetrics"}, OutputFormatEnum::OpenMetrics},            // no operation
        {{"-u", Url, "-G", "-F", "nagios", "-w", "soon"}, OutputFormatEnum::Nagios},  // bad threshold
        {{"-u", Url, "-G", "-F", "yaml"}, OutputFormatEnum::Json},                    // no format
    };
    for (const auto& [arguments, format] : rows)
    {
        EXPECT_THROW(RunCommandLine(arguments), XInvalidTestInputError);
        EXPECT_EQ(m_factory->GetRequestedOutputFormat(), format) << arguments[1];
    }
}

// The example the package ships for the node exporter must stay input the monitor takes.
TEST_F(FtpTestSessionPolicyFactoryTest, ShippedExampleInputIsAccepted)
{
    // SourcePath resolves a path in the source tree; only the file's first line is used, since the
    // JSON path reads one line.
    std::ifstream file(TestSupport::SourcePath("docs/examples/ftp-probe.json"));
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    // An empty return means the example was accepted; it must describe an FTPS target and request
    // the OpenMetrics format.
    ASSERT_EQ(RunJson(line), "");
    EXPECT_EQ(m_policy->GetProtocol(), FtpTestProtocol::FTPS);
    EXPECT_EQ(m_policy->GetOutputSettings().format, QelLibrary::Reporting::OutputFormatEnum::OpenMetrics);
}
