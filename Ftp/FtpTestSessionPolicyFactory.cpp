#include "Ftp/FtpTestSessionPolicyFactory.h"

#include <vector>

#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "QelLibrary/IoHandler/DownloadLimitOptions.h"
#include "QelLibrary/IoHandler/MaxDownloadsBytesValidator.h"
#include "QelLibrary/IoHandler/QelCommandOptionDeclaration.h"
#include "QelLibrary/IoHandler/TimeoutValidator.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Proxy/BypassList.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestFlags.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestOptions.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace Ftp
{
namespace
{
namespace CommonTestFlags = QelLibrary::QelDomain::DataKeys::CommonTestFlags;
namespace CommonTestOptions = QelLibrary::QelDomain::DataKeys::CommonTestOptions;
using QelLibrary::IoHandler::CommandOptionValidator;
using QelLibrary::IoHandler::InputValueTypeEnum;
using QelLibrary::IoHandler::OptionRequirementEnum;
using QelLibrary::IoHandler::XInvalidTestInputError;

const std::string CommandName = "FTP QEL";
const std::string CommandDescription = "Native CLI monitor for FTP/FTPS/SFTP tests.";
const std::string Capabilities = "Capabilities";
const std::string Settings = "Settings";

using QelLibrary::IoHandler::QelCommandOptionDeclaration;

// The monitor's options in the order of the help text. Help is declared apart: it short-circuits parsing.
std::vector<QelCommandOptionDeclaration> OptionTable()
{
    constexpr auto OptionalCliOptionalJson = OptionRequirementEnum::OptionalCliOptionalJson;
    constexpr auto OptionalCliRequiredJson = OptionRequirementEnum::OptionalCliRequiredJson;
    constexpr auto Boolean = InputValueTypeEnum::Boolean;
    constexpr auto Any = InputValueTypeEnum::Any;
    constexpr auto String = InputValueTypeEnum::String;
    constexpr auto Integer = InputValueTypeEnum::Integer;
    return {
        {'6',
         "use-ipv6",
         {Capabilities, CommonTestFlags::UseIpv6},
         OptionalCliRequiredJson,
         Boolean,
         "If true, try v6 with v4 as fallback if no v6 present, otherwise use v4.\n        Default: false.",
         {}},
        {'u',
         "url",
         {Capabilities, CommonTestOptions::Url},
         OptionRequirementEnum::RequiredCliRequiredJson,
         String,
         "The URL to connect to. The format is scheme://host[:port]/path. Port is optional except "
         "FTPS-Implicit.\n"
         "        Accepted schemes are kq-ftp (for FTP), kq-ftps (for FTPS), kq-sftp (for SFTP).\n"
         "        To use the implicit mode of FTPS, port number must be explicitly specified as 990 "
         "along with the kq-ftps scheme.\n"
         "        Default Port for FTP (Active, Passive), FTPS (Explicit): 21\n"
         "        Default Port for FTPS (Implicit): 990\n"
         "        Default Port for SFTP: 22",
         {}},
        {'i',
         "test-id",
         {Capabilities, CommonTestOptions::TestId},
         OptionalCliOptionalJson,
         Any,
         "Test ID.",
         {}},
        {'t',
         "timeout",
         {Capabilities, CommonTestOptions::MaxStepTime},
         OptionalCliOptionalJson,
         Integer,
         "Test timeout (in seconds). Set to 0 for no timeout.\n        Default: 30 seconds\n"
         "        Minimum: 1 second (or 0 second for no-limit)\n        Maximum: No upper bound enforced by "
         "QEL.",
         QelLibrary::IoHandler::TimeoutValidator()},
        {'n',
         "username",
         {Capabilities, CommonTestOptions::AuthUsername},
         OptionalCliOptionalJson,
         Any,
         "Username for the FTP connection. If not provided, an anonymous connection will be attempted.",
         {}},
        {'p',
         "password",
         {Capabilities, CommonTestOptions::AuthPassword},
         OptionalCliOptionalJson,
         Any,
         "Password(plaintext) of the corresponding username for the FTP connection. If not provided, an "
         "anonymous "
         "connection will be attempted.",
         {}},
        {'b',
         "max-download-bytes",
         {Capabilities, CommonTestOptions::MaxDownloadBytes},
         OptionalCliOptionalJson,
         Any,
         "Maximum number of command execution result bytes to be captured.\n        Default: 5'000'000 bytes "
         "(5MB)\n"
         "        Minimum: 0\n        Maximum: No upper bound enforced by QEL.",
         QelLibrary::IoHandler::MaxDownloadsBytesValidator()},
        {'g',
         "ignore-file-size-limits",
         {Capabilities, CommonTestFlags::IgnoreFileSizeLimits},
         OptionalCliOptionalJson,
         Boolean,
         "Ignore any download limit if the value is 'true' (allowing unlimited download).\n"
         "        If false, the download limit is decided by max-download-bytes.\n"
         "        This flag has higher priority than max-download-bytes.\n        Default: false",
         {}},
        {'f',
         "data-directory",
         {Settings, "DataDirectory"},
         OptionalCliRequiredJson,
         String,
         "Storage path for FTP QEL (Currently unused).",
         {}},
        {'d',
         "debug",
         {Settings, "DebugModeOn"},
         OptionalCliOptionalJson,
         Boolean,
         "Enable debug mode (primarily enables debug logging).\n        Default: disabled",
         {}},
        {'x',
         "unsecured",
         {},
         OptionalCliOptionalJson,
         Boolean,
         "Enable unsecured mode (primarily enables logging of sensitive QEL input/output values). This is "
         "meant "
         "only for CLI and cannot be enabled via QEL inputs. Default: disabled)",
         {}},
        {'S',
         "upload-size",
         {Capabilities, CommonTestOptions::SendDataBytes},
         OptionalCliOptionalJson,
         Integer,
         "Size (in bytes) of random-generated binary data to be uploaded to the URL file path if upload is "
         "enabled.\n        Default: 10'000 bytes (10KB)\n        Minimum: 0 bytes\n"
         "        Maximum: No upper bound enforced by QEL.",
         {}},
        {'U',
         "enable-upload",
         {Capabilities, "kq-ftp.upload"},
         OptionalCliOptionalJson,
         Boolean,
         "If true, a random-generated binary file will be uploaded to the URL file path after connection is "
         "established. If false, no upload will be performed.\n        Default: false",
         {}},
        {'D',
         "enable-download",
         {Capabilities, "kq-ftp.download"},
         OptionalCliOptionalJson,
         Boolean,
         "If true, the file at the URL file path will be downloaded after connection is established. "
         "If false, no download will be performed.\n        Default: false",
         {}},
        {'G',
         "enable-get-file-size",
         {Capabilities, "kq-ftp.file-size"},
         OptionalCliOptionalJson,
         Boolean,
         "If true, the size of the file at the URL file path will be retrieved after connection is "
         "established. If false, file size will not be retrieved.\n        Default: false",
         {}},
        {'X',
         "enable-delete",
         {Capabilities, "kq-ftp.delete"},
         OptionalCliOptionalJson,
         Boolean,
         "If true, the file at the URL file path will be deleted after connection is established.\n"
         "        If false, no deletion will be performed.\n        Default: false",
         {}},
        {'m',
         "passive-mode",
         {Capabilities, "kq-ftp.passive"},
         OptionalCliOptionalJson,
         Boolean,
         "If true, passive mode will be used for FTP/FTPS connections. If false, active mode will be used "
         "instead.\n        This option is ignored for SFTP connections.\n        Default: false",
         {}},
        {'s',
         "ignore-ssl-errors",
         {Capabilities, CommonTestFlags::IgnoreSslErrors},
         OptionalCliOptionalJson,
         Boolean,
         "If true, SSL errors will be ignored for FTPS connections. "
         "If false, SSL errors will not be ignored.\n"
         "        This option is ignored for FTP and SFTP connections.\n        Default: false",
         {}},
        {'P',
         "proxy-url",
         {Capabilities, CommonTestOptions::ProxyFtp},
         OptionalCliOptionalJson,
         String,
         "Proxy URL for the FTP connection. Supports http://, https://, and schemeless host[:port] values. "
         "Schemeless values use HTTP.",
         {}},
        {'B',
         "proxy-bypass-list",
         {Capabilities, CommonTestOptions::ProxyBypassList},
         OptionalCliOptionalJson,
         String,
         "Comma-separated list of destination URL patterns that should bypass the proxy. Semicolons are also "
         "accepted as separators.",
         {}},
        {'N',
         "proxy-username",
         {Capabilities, CommonTestOptions::ProxyUsername},
         OptionalCliOptionalJson,
         Any,
         "Proxy username for the FTP connection. This is meant to be used along with the proxy option.",
         {}},
        {'M',
         "proxy-password",
         {Capabilities, CommonTestOptions::ProxyPassword},
         OptionalCliOptionalJson,
         Any,
         "Proxy password for the FTP connection. This is meant to be used along with the proxy option.",
         {}},
    };
}

template <typename Value>
Value ValueOr(const QelLibrary::IoHandler::IQelCommand& command, char shortFlag, Value fallback)
{
    command.TryGet(shortFlag, fallback);
    return fallback;
}
}  // namespace

FtpTestSessionPolicyFactory::FtpTestSessionPolicyFactory(
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilder> optionBuilder,
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> commandBuilder,
    std::shared_ptr<QelLibrary::Networking::IUrlComponentsFactory> urlComponentsFactory,
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> networkingWrapper)
    : m_urlComponentsFactory(std::move(urlComponentsFactory)),
      m_networkingWrapper(std::move(networkingWrapper))
{
    QelLibrary::EnsureNotNull(optionBuilder, "CommandOptionBuilder cannot be null.");
    QelLibrary::EnsureNotNull(commandBuilder, "CommandBuilder cannot be null.");
    QelLibrary::EnsureNotNull(m_urlComponentsFactory, "UrlComponentsFactory cannot be null.");
    QelLibrary::EnsureNotNull(m_networkingWrapper, "LinuxNetworkingWrapper cannot be null.");
    m_command = BuildFtpQelCommand(*optionBuilder, *commandBuilder);
}

std::unique_ptr<QelLibrary::IoHandler::IQelCommand> FtpTestSessionPolicyFactory::BuildFtpQelCommand(
    QelLibrary::IoHandler::IQelCommandOptionBuilder& optionBuilder,
    QelLibrary::IoHandler::IQelCommandBuilder& commandBuilder)
{
    commandBuilder.AddCommandDetails(CommandName, CommandDescription);
    for (const QelCommandOptionDeclaration& declaration : OptionTable())
    {
        commandBuilder.AddOption(QelLibrary::IoHandler::BuildCommandOption(optionBuilder, declaration));
    }
    const QelCommandOptionDeclaration help{'h',
                                           "help",
                                           {},
                                           OptionRequirementEnum::OptionalCliOptionalJson,
                                           InputValueTypeEnum::Boolean,
                                           "Print help message.",
                                           {}};
    commandBuilder.AddShortCircuitOption(QelLibrary::IoHandler::BuildCommandOption(optionBuilder, help));
    return commandBuilder.Build();
}

std::string FtpTestSessionPolicyFactory::CreateOrReturnHelpMessage(
    int argc, const char* const* argv, std::unique_ptr<FtpTestSessionPolicy>& policy)
{
    std::unique_ptr<FtpTestSessionPolicy> created;
    try
    {
        m_command->Parse(argc, argv);
        if (ValueOr(*m_command, 'h', false))
        {
            return m_command->GetHelpMessage();
        }
        created = CreatePolicy();
        ApplyGeneralSettings(*created);
        ApplyDownloadLimit(*created);
        ApplyModes(*created);
        ApplyUploadSize(*created);
        ApplyOperations(*created);
        created->SetIgnoreSslErrors(ValueOr(*m_command, 's', false));
        ApplyProxy(*created);
        DecideProxyBypass(*created);
    }
    catch (const QelLibrary::XBrokenInvariantsError& error)
    {
        // Whatever refused the input (URL parser, policy, durations, proxy), it is the user's input that is
        // bad.
        throw XInvalidTestInputError(error.what());
    }
    policy = std::move(created);
    return {};
}

std::unique_ptr<FtpTestSessionPolicy> FtpTestSessionPolicyFactory::CreatePolicy() const
{
    std::unique_ptr<QelLibrary::Networking::UrlComponents> url;
    std::string urlText;
    if (m_command->TryGet('u', urlText))
    {
        m_urlComponentsFactory->Create(urlText, url);
    }
    if (!url)
    {
        throw XInvalidTestInputError("URL is required to create a test session policy.");
    }
    return std::make_unique<FtpTestSessionPolicy>(*url, ValueOr(*m_command, 'm', false));
}

void FtpTestSessionPolicyFactory::ApplyGeneralSettings(FtpTestSessionPolicy& policy) const
{
    bool ipv6 = false;
    if (m_command->TryGet('6', ipv6))
    {
        policy.SetIpv6ModeStatus(ipv6);
    }
    std::string text;
    if (m_command->TryGet('i', text))
    {
        policy.SetTestId(text);
    }
    int64_t timeoutSeconds = 0;
    if (m_command->TryGet('t', timeoutSeconds))
    {
        policy.SetTestTimeout(QelLibrary::QelDomain::Seconds(timeoutSeconds));
    }
    if (m_command->TryGet('n', text))
    {
        policy.SetUsername(text);
    }
    if (m_command->TryGet('p', text))
    {
        policy.SetPassword(text);
    }
}

void FtpTestSessionPolicyFactory::ApplyModes(FtpTestSessionPolicy& policy) const
{
    bool enabled = false;
    if (m_command->TryGet('d', enabled))
    {
        policy.SetDebugModeStatus(enabled);
    }
    if (m_command->TryGet('x', enabled))
    {
        policy.SetUnsecuredModeStatus(enabled);
    }
}

void FtpTestSessionPolicyFactory::ApplyDownloadLimit(FtpTestSessionPolicy& policy) const
{
    uint64_t maxDownloadBytes = policy.GetMaxDownloadBytes();
    QelLibrary::IoHandler::ReadMaxDownloadBytes(*m_command, 'g', 'b', maxDownloadBytes);
    policy.SetMaxDownloadBytes(maxDownloadBytes);
}

void FtpTestSessionPolicyFactory::ApplyUploadSize(FtpTestSessionPolicy& policy) const
{
    int64_t uploadSize = 0;
    if (!m_command->TryGet('S', uploadSize))
    {
        return;
    }
    if (uploadSize < 0)
    {
        throw XInvalidTestInputError("Invalid input: " + std::to_string(uploadSize) +
                                     ". Upload size cannot be negative.");
    }
    policy.SetUploadSizeByteCount(static_cast<uint64_t>(uploadSize));
}

void FtpTestSessionPolicyFactory::ApplyOperations(FtpTestSessionPolicy& policy) const
{
    const std::pair<char, FtpTestOperation> switches[] = {
        {'U', FtpTestOperation::Upload},
        {'D', FtpTestOperation::Download},
        {'G', FtpTestOperation::FileSize},
        {'X', FtpTestOperation::Delete},
    };
    bool anyEnabled = false;
    for (const auto& [shortFlag, operation] : switches)
    {
        if (ValueOr(*m_command, shortFlag, false))
        {
            policy.AddOperationToPerform(operation);
            anyEnabled = true;
        }
    }
    if (!anyEnabled)
    {
        throw XInvalidTestInputError(
            "At least one operation (upload, download, get file size, delete) must be enabled.");
    }
}

void FtpTestSessionPolicyFactory::ApplyProxy(FtpTestSessionPolicy& policy) const
{
    const std::string proxyUrl = ValueOr(*m_command, 'P', std::string());
    const std::string proxyPassword = ValueOr(*m_command, 'M', std::string());
    const std::string proxyUsername = ValueOr(*m_command, 'N', std::string());
    const std::string bypassList = ValueOr(*m_command, 'B', std::string());

    if (!proxyUrl.empty() && proxyUsername.empty() != proxyPassword.empty())
    {
        throw XInvalidTestInputError(
            "Proxy username and proxy password must either both be provided or both be empty.");
    }
    if (proxyUrl.empty() && (!proxyUsername.empty() || !proxyPassword.empty()))
    {
        throw XInvalidTestInputError("Proxy username/password require proxy URL.");
    }
    policy.SetProxyUrl(proxyUrl);
    policy.SetProxyPassword(proxyPassword);
    policy.SetProxyUsername(proxyUsername);
    policy.SetProxyBypassList(QelLibrary::Proxy::BypassList(bypassList));
}

void FtpTestSessionPolicyFactory::DecideProxyBypass(FtpTestSessionPolicy& policy) const
{
    if (!policy.GetFtpProxyUrl().IsConfigured())
    {
        return;
    }
    const std::string targetUrl =
        BuildCurlUrl(policy.GetProtocol(), policy.GetFtpsSecurityMode(), policy.GetHostname(),
                     m_networkingWrapper->GetAddressType(policy.GetHostname()), policy.GetPortNumber(),
                     policy.GetAbsoluteFilePath());
    if (policy.GetProxyBypassList().IsBypassed(targetUrl))
    {
        policy.SetProxyBypassed(true);
    }
}
}  // namespace Ftp
