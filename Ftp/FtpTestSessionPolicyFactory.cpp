/*
 * Builds the FTP monitor's command once, at construction, and on each run turns its parsed
 * arguments into an FtpTestSessionPolicy. The constructor registers every option from OptionTable,
 * then the output options, then a short-circuit help option. It keeps the built command in
 * m_command, which every later step reads. CreateOrReturnHelpMessage parses the arguments and
 * answers help. Otherwise it builds the policy from the URL and passes it through the Apply steps
 * in a fixed order, ending with the proxy-bypass decision, which needs the target and the proxy
 * already set. An XBrokenInvariantsError raised on the way leaves the caller's handle untouched
 * and reaches the caller as XInvalidTestInputError.
 */
#include "Ftp/FtpTestSessionPolicyFactory.h"

#include <vector>

#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/QelConstants.h"
#include "QelLibrary/IoHandler/DownloadLimitOptions.h"
#include "QelLibrary/IoHandler/MaxDownloadsBytesValidator.h"
#include "QelLibrary/IoHandler/OutputOptions.h"
#include "QelLibrary/IoHandler/PrivateKeyOptions.h"
#include "QelLibrary/IoHandler/QelCommandOptionDeclaration.h"
#include "QelLibrary/IoHandler/SecretOption.h"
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
using QelLibrary::IoHandler::XInvalidTestInputError;

namespace C = QelConstants;
using QelLibrary::IoHandler::Declare;
using QelLibrary::IoHandler::QelCommandOptionDeclaration;

// The monitor's options in the order of the help text. Help is declared apart: it short-circuits parsing.
std::vector<QelCommandOptionDeclaration> OptionTable()
{
    // Each declaration ties an option to a data key under one of these two groups; Unsecured is
    // declared with no data key at all.
    const std::string capabilities = C::CapabilitiesDatakey;
    const std::string settings = C::SettingsDatakey;
    std::vector<QelCommandOptionDeclaration> table = {
        Declare<C::UseIpv6>({capabilities, CommonTestFlags::UseIpv6}),
        Declare<C::Url>({capabilities, CommonTestOptions::Url}),
        Declare<C::TestId>({capabilities, CommonTestOptions::TestId}),
        Declare<C::Timeout>({capabilities, CommonTestOptions::MaxStepTime},
                            QelLibrary::IoHandler::TimeoutValidator()),
        Declare<C::Username>({capabilities, CommonTestOptions::AuthUsername}),
        Declare<C::Password>({capabilities, CommonTestOptions::AuthPassword}),
        Declare<C::MaxDownloadBytes>({capabilities, CommonTestOptions::MaxDownloadBytes},
                                     QelLibrary::IoHandler::MaxDownloadsBytesValidator()),
        Declare<C::IgnoreFileSizeLimits>({capabilities, CommonTestFlags::IgnoreFileSizeLimits}),
        Declare<C::DataDirectory>({settings, C::DataDirectory::DatakeyName}),
        Declare<C::Debug>({settings, C::Debug::DatakeyName}),
        Declare<C::Unsecured>({}),
        Declare<C::UploadSize>({capabilities, CommonTestOptions::SendDataBytes}),
        Declare<C::EnableUpload>({capabilities, C::EnableUpload::DatakeyName}),
        Declare<C::EnableDownload>({capabilities, C::EnableDownload::DatakeyName}),
        Declare<C::EnableGetFileSize>({capabilities, C::EnableGetFileSize::DatakeyName}),
        Declare<C::EnableDelete>({capabilities, C::EnableDelete::DatakeyName}),
        Declare<C::PassiveMode>({capabilities, C::PassiveMode::DatakeyName}),
        Declare<C::IgnoreSslErrors>({capabilities, CommonTestFlags::IgnoreSslErrors}),
        Declare<C::HostKeyFingerprints>({capabilities, CommonTestOptions::HostKeyFingerprints}),
        Declare<C::PinnedPublicKeys>({capabilities, CommonTestOptions::PinnedPublicKeys}),
        Declare<C::ProxyUrl>({capabilities, CommonTestOptions::ProxyFtp}),
        Declare<C::ProxyBypassList>({capabilities, CommonTestOptions::ProxyBypassList}),
        Declare<C::ProxyUsername>({capabilities, CommonTestOptions::ProxyUsername}),
        Declare<C::ProxyPassword>({capabilities, CommonTestOptions::ProxyPassword}),
        Declare<C::PrivateKey>({capabilities, CommonTestOptions::AuthPrivateKey}),
        Declare<C::PrivateKeyFile>({capabilities, CommonTestOptions::AuthPrivateKeyFile}),
        Declare<C::PrivateKeyPassphrase>({capabilities, CommonTestOptions::AuthPrivateKeyPassphrase}),
    };
    // The shared output options are appended after the monitor's own, so they come last in the
    // help text, and they are keyed under the settings group.
    for (QelCommandOptionDeclaration& output : QelLibrary::IoHandler::OutputOptionDeclarations(settings))
    {
        table.push_back(std::move(output));
    }
    return table;
}

// Ignores whether TryGet found the option and returns `fallback` as TryGet left it. Callers count
// on an absent option leaving it as passed, so ValueOr(command, flag, false) is false when the
// flag was not given.
template <typename Value>
Value ValueOr(const QelLibrary::IoHandler::IQelCommand& command, char shortFlag, Value fallback)
{
    command.TryGet(shortFlag, fallback);
    return fallback;
}
}  // namespace

// Only the URL factory and the networking wrapper are stored; the two builders serve the
// constructor alone.
FtpTestSessionPolicyFactory::FtpTestSessionPolicyFactory(
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilder> optionBuilder,
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> commandBuilder,
    std::shared_ptr<QelLibrary::Networking::IUrlComponentsFactory> urlComponentsFactory,
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> networkingWrapper)
    : m_urlComponentsFactory(std::move(urlComponentsFactory)),
      m_networkingWrapper(std::move(networkingWrapper))
{
    // The builders are checked before BuildFtpQelCommand dereferences them.
    QelLibrary::EnsureNotNull(optionBuilder, "CommandOptionBuilder cannot be null.");
    QelLibrary::EnsureNotNull(commandBuilder, "CommandBuilder cannot be null.");
    // The members are checked, not the parameters, because the initializer list has already moved
    // from those parameters.
    QelLibrary::EnsureNotNull(m_urlComponentsFactory, "UrlComponentsFactory cannot be null.");
    QelLibrary::EnsureNotNull(m_networkingWrapper, "LinuxNetworkingWrapper cannot be null.");
    m_command = BuildFtpQelCommand(*optionBuilder, *commandBuilder);
}

// Adds the command details, then each option in OptionTable's order, then help as a short-circuit
// option, and returns the built command for m_command.
std::unique_ptr<QelLibrary::IoHandler::IQelCommand> FtpTestSessionPolicyFactory::BuildFtpQelCommand(
    QelLibrary::IoHandler::IQelCommandOptionBuilder& optionBuilder,
    QelLibrary::IoHandler::IQelCommandBuilder& commandBuilder)
{
    commandBuilder.AddCommandDetails(C::FtpQelCommandName, C::FtpQelCommandDescription);
    for (const QelCommandOptionDeclaration& declaration : OptionTable())
    {
        commandBuilder.AddOption(QelLibrary::IoHandler::BuildCommandOption(optionBuilder, declaration));
    }
    commandBuilder.AddShortCircuitOption(
        QelLibrary::IoHandler::BuildCommandOption(optionBuilder, Declare<C::Help>({})));
    return commandBuilder.Build();
}

std::string FtpTestSessionPolicyFactory::CreateOrReturnHelpMessage(
    int argc, const char* const* argv, std::unique_ptr<FtpTestSessionPolicy>& policy)
{
    // The policy is built in a local and handed out only at the end, so a refusal at any step
    // leaves the caller's handle as it was.
    std::unique_ptr<FtpTestSessionPolicy> created;
    try
    {
        m_command->Parse(argc, argv);
        // Help is answered before any policy step, so asking for help needs no URL and no enabled
        // operation.
        if (ValueOr(*m_command, C::Help::ShortFlag, false))
        {
            return m_command->GetHelpMessage();
        }
        // CreatePolicy must come first because the later steps read the protocol, host, port and
        // path it fixes. The private key and server identity steps refuse options that do not fit
        // that protocol.
        created = CreatePolicy();
        ApplyGeneralSettings(*created);
        ApplyPrivateKey(*created);
        ApplyDownloadLimit(*created);
        ApplyModes(*created);
        ApplyUploadSize(*created);
        ApplyOperations(*created);
        created->SetIgnoreSslErrors(ValueOr(*m_command, C::IgnoreSslErrors::ShortFlag, false));
        // SetExpectedHostKeys and SetPinnedPublicKeys may throw XBrokenInvariantsError for a
        // protocol their check does not apply to, and the handler below turns that into an input
        // error.
        ApplyServerIdentity(*created);
        ApplyProxy(*created);
        // Runs after ApplyProxy because it matches the target against the proxy URL and bypass
        // list that step stores.
        DecideProxyBypass(*created);
        created->SetOutputSettings(QelLibrary::IoHandler::ReadOutputSettings(*m_command));
    }
    catch (const QelLibrary::XBrokenInvariantsError& error)
    {
        // Whatever refused the input (URL parser, policy, durations, proxy), it is the user's input that is
        // bad.
        throw XInvalidTestInputError(error.what());
    }
    // Reached only when every step succeeded; the empty return tells the caller that a policy, not
    // help, was produced.
    policy = std::move(created);
    return {};
}

// Reads whatever the last Parse stored, so after refused input it can still report the output
// format the user asked for.
QelLibrary::Reporting::OutputFormatEnum FtpTestSessionPolicyFactory::GetRequestedOutputFormat() const
{
    return QelLibrary::IoHandler::ReadRequestedOutputFormat(*m_command);
}

std::unique_ptr<FtpTestSessionPolicy> FtpTestSessionPolicyFactory::CreatePolicy() const
{
    std::unique_ptr<QelLibrary::Networking::UrlComponents> url;
    std::string urlText;
    // A missing URL option and a text the factory could not turn into components both end in the
    // same error below.
    if (m_command->TryGet(C::Url::ShortFlag, urlText))
    {
        // When Create leaves `url` null, the check below refuses the input just as it refuses a
        // missing option.
        m_urlComponentsFactory->Create(urlText, url);
    }
    if (!url)
    {
        throw XInvalidTestInputError("URL is required to create a test session policy.");
    }
    // Passive mode defaults to off. The policy constructor derives protocol and modes from the URL
    // and throws XBrokenInvariantsError for a URL it refuses.
    return std::make_unique<FtpTestSessionPolicy>(*url,
                                                  ValueOr(*m_command, C::PassiveMode::ShortFlag, false));
}

// Each setting is copied only when its option was given, so absent options leave the policy's
// defaults in place.
void FtpTestSessionPolicyFactory::ApplyGeneralSettings(FtpTestSessionPolicy& policy) const
{
    bool ipv6 = false;
    if (m_command->TryGet(C::UseIpv6::ShortFlag, ipv6))
    {
        policy.SetIpv6ModeStatus(ipv6);
    }
    std::string text;
    if (m_command->TryGet(C::TestId::ShortFlag, text))
    {
        policy.SetTestId(text);
    }
    // The timeout is read as signed seconds and passed on as given; TimeoutValidator is attached
    // to this option in OptionTable.
    int64_t timeoutSeconds = 0;
    if (m_command->TryGet(C::Timeout::ShortFlag, timeoutSeconds))
    {
        policy.SetTestTimeout(QelLibrary::QelDomain::Seconds(timeoutSeconds));
    }
    // One SensitiveString serves both secrets; a read that finds nothing leaves the policy's value
    // unchanged.
    QelLibrary::QelDomain::SensitiveString secret;
    if (QelLibrary::IoHandler::ReadSecretOption(*m_command, C::Username::ShortFlag, "user name", secret))
    {
        policy.SetUsername(secret.Get());
    }
    if (QelLibrary::IoHandler::ReadSecretOption(*m_command, C::Password::ShortFlag, "password", secret))
    {
        policy.SetPassword(secret.Get());
    }
}

void FtpTestSessionPolicyFactory::ApplyPrivateKey(FtpTestSessionPolicy& policy) const
{
    // For FTP and FTPS, any key option is refused. The check goes through IsGiven, so the key and
    // passphrase are never parsed into a PrivateKey.
    if (policy.GetProtocol() != FtpTestProtocol::SFTP)
    {
        // Refused before the key is read: whatever it holds, FTP cannot use it.
        if (IsGiven(C::PrivateKey::ShortFlag) || IsGiven(C::PrivateKeyFile::ShortFlag) ||
            IsGiven(C::PrivateKeyPassphrase::ShortFlag))
        {
            throw XInvalidTestInputError(
                "The private key options are for SFTP only; FTP and FTPS log in with a user name and "
                "password.");
        }
        return;
    }
    const QelLibrary::Crypto::PrivateKey key = QelLibrary::IoHandler::ReadPrivateKeyOptions(
        *m_command,
        {C::PrivateKey::ShortFlag, C::PrivateKeyFile::ShortFlag, C::PrivateKeyPassphrase::ShortFlag});
    // When no key is given, nothing changes and password login stays as configured.
    if (!key.IsGiven())
    {
        return;
    }
    policy.SetPrivateKey(key);
    // IsGiven looks at the option itself, so when the user gave a password, both the key and that
    // password stay in the policy.
    if (!IsGiven(C::Password::ShortFlag))
    {
        // Without a password of the user's own, the key is the only method: the anonymous default is no
        // password to try at an SSH server.
        policy.SetPassword("");
    }
}

bool FtpTestSessionPolicyFactory::IsGiven(char shortFlag) const
{
    std::string value;
    // The read value is wiped when the method returns, because it may hold a key or a passphrase.
    const QelLibrary::QelDomain::WipeOnExit wipe(value);
    return m_command->TryGet(shortFlag, value);
}

void FtpTestSessionPolicyFactory::ApplyModes(FtpTestSessionPolicy& policy) const
{
    // Each mode changes the policy only when its option was given.
    bool enabled = false;
    if (m_command->TryGet(C::Debug::ShortFlag, enabled))
    {
        policy.SetDebugModeStatus(enabled);
    }
    if (m_command->TryGet(C::Unsecured::ShortFlag, enabled))
    {
        policy.SetUnsecuredModeStatus(enabled);
    }
}

void FtpTestSessionPolicyFactory::ApplyDownloadLimit(FtpTestSessionPolicy& policy) const
{
    // ReadMaxDownloadBytes works on the policy's current limit, together with the ignore-limits
    // flag and the byte-limit option, and its outcome is stored back.
    uint64_t maxDownloadBytes = policy.GetMaxDownloadBytes();
    QelLibrary::IoHandler::ReadMaxDownloadBytes(*m_command, C::IgnoreFileSizeLimits::ShortFlag,
                                                C::MaxDownloadBytes::ShortFlag, maxDownloadBytes);
    policy.SetMaxDownloadBytes(maxDownloadBytes);
}

void FtpTestSessionPolicyFactory::ApplyUploadSize(FtpTestSessionPolicy& policy) const
{
    // Read as signed so that a negative size is refused instead of wrapping to a huge unsigned
    // count. For example, -5 gives "Invalid input: -5. Upload size cannot be negative."; without
    // the option the count stays as it was.
    int64_t uploadSize = 0;
    if (!m_command->TryGet(C::UploadSize::ShortFlag, uploadSize))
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
    // Each enable flag maps to one operation; the set keeps each operation once.
    const std::pair<char, FtpTestOperation> switches[] = {
        {C::EnableUpload::ShortFlag, FtpTestOperation::Upload},
        {C::EnableDownload::ShortFlag, FtpTestOperation::Download},
        {C::EnableGetFileSize::ShortFlag, FtpTestOperation::FileSize},
        {C::EnableDelete::ShortFlag, FtpTestOperation::Delete},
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
    // With none of the four flags set, for example when only a URL is given, the test would do
    // nothing, so the input is refused.
    if (!anyEnabled)
    {
        throw XInvalidTestInputError(
            "At least one operation (upload, download, get file size, delete) must be enabled.");
    }
}

void FtpTestSessionPolicyFactory::ApplyServerIdentity(FtpTestSessionPolicy& policy) const
{
    // Absent options arrive as empty strings; PinnedPublicKeys::Parse returns no pins for empty or
    // whitespace text.
    policy.SetExpectedHostKeys(QelLibrary::Crypto::ExpectedHostKeys::Parse(
        ValueOr(*m_command, C::HostKeyFingerprints::ShortFlag, std::string())));
    policy.SetPinnedPublicKeys(
        PinnedPublicKeys::Parse(ValueOr(*m_command, C::PinnedPublicKeys::ShortFlag, std::string())));
}

void FtpTestSessionPolicyFactory::ApplyProxy(FtpTestSessionPolicy& policy) const
{
    // All four proxy inputs are read first, so the credential rules below can judge them together.
    const std::string proxyUrl = ValueOr(*m_command, C::ProxyUrl::ShortFlag, std::string());
    QelLibrary::QelDomain::SensitiveString proxyPassword;
    QelLibrary::IoHandler::ReadSecretOption(*m_command, C::ProxyPassword::ShortFlag, "proxy password",
                                            proxyPassword);
    QelLibrary::QelDomain::SensitiveString proxyUsername;
    QelLibrary::IoHandler::ReadSecretOption(*m_command, C::ProxyUsername::ShortFlag, "proxy user name",
                                            proxyUsername);
    const std::string bypassList = ValueOr(*m_command, C::ProxyBypassList::ShortFlag, std::string());

    // With a proxy URL, credentials come as a pair: a user name without a password, or a password
    // without a user name, is refused.
    if (!proxyUrl.empty() && proxyUsername.IsEmpty() != proxyPassword.IsEmpty())
    {
        throw XInvalidTestInputError(
            "Proxy username and proxy password must either both be provided or both be empty.");
    }
    // Proxy credentials without a proxy URL are refused rather than dropped.
    if (proxyUrl.empty() && (!proxyUsername.IsEmpty() || !proxyPassword.IsEmpty()))
    {
        throw XInvalidTestInputError("Proxy username/password require proxy URL.");
    }
    // SetProxyUrl validates the text through FtpProxyUrl and may throw; an empty text is stored as
    // well.
    policy.SetProxyUrl(proxyUrl);
    policy.SetProxyPassword(proxyPassword.Get());
    policy.SetProxyUsername(proxyUsername.Get());
    policy.SetProxyBypassList(QelLibrary::Proxy::BypassList(bypassList));
}

void FtpTestSessionPolicyFactory::DecideProxyBypass(FtpTestSessionPolicy& policy) const
{
    // Without a configured proxy, the bypass flag keeps its value.
    if (!policy.GetFtpProxyUrl().IsConfigured())
    {
        return;
    }
    // The target is rendered with BuildCurlUrl, with the host's address type taken from the
    // networking wrapper, so the bypass list is matched against that URL form.
    const std::string targetUrl =
        BuildCurlUrl(policy.GetProtocol(), policy.GetFtpsSecurityMode(), policy.GetHostname(),
                     m_networkingWrapper->GetAddressType(policy.GetHostname()), policy.GetPortNumber(),
                     policy.GetAbsoluteFilePath());
    // This step only sets the flag; it never clears it.
    if (policy.GetProxyBypassList().IsBypassed(targetUrl))
    {
        policy.SetProxyBypassed(true);
    }
}
}  // namespace Ftp
