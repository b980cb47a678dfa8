/*
 * Turns command-line arguments into an SshTestSessionPolicy. The constructor declares every option
 * once into a single command object. Each CreateOrReturnHelpMessage call parses the arguments into
 * that object and either returns the help text or reads option by option into a policy that starts
 * from the defaults. A reader overwrites a default only when TryGet finds the option. Input
 * problems surface as XInvalidTestInputError, including broken invariants raised during parsing or
 * reading. GetRequestedOutputFormat reads the same command object, so it reflects the most recent
 * parse.
 */
#include "Ssh/SshTestSessionPolicyFactory.h"

#include <set>
#include <string>
#include <vector>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/Crypto/ExpectedHostKeys.h"
#include "QelLibrary/Crypto/XCodecError.h"
#include "QelLibrary/IoHandler/DownloadLimitOptions.h"
#include "QelLibrary/IoHandler/InclusiveRangeValidator.h"
#include "QelLibrary/IoHandler/MaxDownloadsBytesValidator.h"
#include "QelLibrary/IoHandler/OutputOptions.h"
#include "QelLibrary/IoHandler/PrivateKeyOptions.h"
#include "QelLibrary/IoHandler/QelCommandOptionDeclaration.h"
#include "QelLibrary/IoHandler/SecretOption.h"
#include "QelLibrary/IoHandler/TimeoutValidator.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestFlags.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestOptions.h"
#include "QelLibrary/QelDomain/SensitiveString.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "Ssh/QelConstants.h"

namespace Ssh
{
namespace
{
using QelLibrary::XBrokenInvariantsError;
using QelLibrary::IoHandler::CommandOptionValidator;
using QelLibrary::IoHandler::InclusiveRangeValidator;
using QelLibrary::IoHandler::IQelCommand;
using QelLibrary::IoHandler::IQelCommandBuilder;
using QelLibrary::IoHandler::IQelCommandOption;
using QelLibrary::IoHandler::IQelCommandOptionBuilder;
using QelLibrary::IoHandler::MaxDownloadsBytesValidator;
using QelLibrary::IoHandler::TimeoutValidator;
using QelLibrary::IoHandler::XInvalidTestInputError;
namespace CommonTestFlags = QelLibrary::QelDomain::DataKeys::CommonTestFlags;
namespace CommonTestOptions = QelLibrary::QelDomain::DataKeys::CommonTestOptions;

using QelLibrary::IoHandler::BuildCommandOption;
using QelLibrary::IoHandler::Declare;
using QelLibrary::IoHandler::QelCommandOptionDeclaration;

// The options in the order of the help text. Built when the command is declared, not at start-up, because the
// shared data keys are start-up constants of other units.
std::vector<QelCommandOptionDeclaration> SshQelOptions()
{
    namespace C = QelConstants;
    const std::string capabilities = C::CapabilitiesDatakey;
    const std::string settings = C::SettingsDatakey;
    // Each entry binds an option type to a data-key path under capabilities or settings.
    // Validators are attached only to the timeout, download-byte and command-length options, and
    // the command length is limited to the inclusive range between its minimum and maximum
    // constants.
    std::vector<QelCommandOptionDeclaration> table = {
        Declare<C::UseIpv6>({capabilities, CommonTestFlags::UseIpv6}),
        Declare<C::Url>({capabilities, CommonTestOptions::Url}),
        Declare<C::TestId>({capabilities, CommonTestOptions::TestId}),
        Declare<C::Timeout>({capabilities, CommonTestOptions::MaxStepTime}, TimeoutValidator()),
        Declare<C::Username>({capabilities, CommonTestOptions::AuthUsername}),
        Declare<C::Password>({capabilities, CommonTestOptions::AuthPassword}),
        Declare<C::Commands>({capabilities, CommonTestOptions::SendDataBytes}),
        Declare<C::MaxDownloadBytes>({capabilities, CommonTestOptions::MaxDownloadBytes},
                                     MaxDownloadsBytesValidator()),
        Declare<C::IgnoreFileSizeLimits>({capabilities, CommonTestFlags::IgnoreFileSizeLimits}),
        Declare<C::HostKeyFingerprints>({capabilities, CommonTestOptions::HostKeyFingerprints}),
        Declare<C::DataDirectory>({settings, C::DataDirectory::DatakeyName}),
        Declare<C::MaxCommandLength>(
            {settings, C::MaxCommandLength::DatakeyName},
            InclusiveRangeValidator(C::MinimumAllowedCommandsLength, C::MaximumAllowedCommandsLength),
            {C::Commands::ShortFlag}),
        Declare<C::Debug>({settings, C::Debug::DatakeyName}),
        Declare<C::Unsecured>({}),
        Declare<C::PrivateKey>({capabilities, CommonTestOptions::AuthPrivateKey}),
        Declare<C::PrivateKeyFile>({capabilities, CommonTestOptions::AuthPrivateKeyFile}),
        Declare<C::PrivateKeyPassphrase>({capabilities, CommonTestOptions::AuthPrivateKeyPassphrase}),
    };
    // Output options are appended after the SSH ones, under settings, so they follow them in the
    // help text.
    for (QelCommandOptionDeclaration& output : QelLibrary::IoHandler::OutputOptionDeclarations(settings))
    {
        table.push_back(std::move(output));
    }
    return table;
}

}  // namespace

// The command is built only after the null checks, so the builders are dereferenced only when
// present. The builders themselves are not kept.
SshTestSessionPolicyFactory::SshTestSessionPolicyFactory(
    std::shared_ptr<IQelCommandOptionBuilder> optionBuilder,
    std::shared_ptr<IQelCommandBuilder> commandBuilder,
    std::shared_ptr<QelLibrary::Networking::IUrlComponentsFactory> urlComponentsFactory)
    : m_urlComponentsFactory(std::move(urlComponentsFactory))
{
    QelLibrary::EnsureNotNull(optionBuilder, "CommandOptionBuilder cannot be null.");
    QelLibrary::EnsureNotNull(commandBuilder, "CommandBuilder cannot be null.");
    QelLibrary::EnsureNotNull(m_urlComponentsFactory, "UrlComponentsFactory cannot be null.");
    m_command = BuildSshQelCommand(*optionBuilder, *commandBuilder);
}

std::unique_ptr<IQelCommand> SshTestSessionPolicyFactory::BuildSshQelCommand(
    IQelCommandOptionBuilder& optionBuilder, IQelCommandBuilder& commandBuilder)
{
    // Name and description are added first. The regular options follow in table order, and help is
    // added last as a short-circuit option.
    commandBuilder.AddCommandDetails(QelConstants::SshQelCommandName, QelConstants::SshQelCommandDescription);
    for (const QelCommandOptionDeclaration& option : SshQelOptions())
    {
        commandBuilder.AddOption(BuildCommandOption(optionBuilder, option));
    }
    // When help is given, the other options are not validated.
    commandBuilder.AddShortCircuitOption(BuildCommandOption(optionBuilder, Declare<QelConstants::Help>({})));
    // The built command is the only place that parsed values live, and every reader below queries
    // it.
    return commandBuilder.Build();
}

std::string SshTestSessionPolicyFactory::CreateOrReturnHelpMessage(
    int argc, const char* const* argv, std::unique_ptr<SshTestSessionPolicy>& policy)
{
    // Only XBrokenInvariantsError is translated. An XInvalidTestInputError from the readers passes
    // through unchanged.
    try
    {
        // Parse fills m_command. Help is checked before any policy is built, so when help is shown
        // the policy out-parameter is left untouched.
        m_command->Parse(argc, argv);
        bool helpRequested = false;
        // TryGet can succeed with a false value, so both the presence and the value must hold.
        if (m_command->TryGet(QelConstants::Help::ShortFlag, helpRequested) && helpRequested)
        {
            return m_command->GetHelpMessage();
        }
        policy = CreatePolicy();
        // An empty string tells the caller that no help was requested and that the policy is set.
        return {};
    }
    catch (const XBrokenInvariantsError& error)
    {
        // Whatever the input breaks is the user's input error.
        throw XInvalidTestInputError(error.what());
    }
}

QelLibrary::Reporting::OutputFormatEnum SshTestSessionPolicyFactory::GetRequestedOutputFormat() const
{
    // Reads from m_command as the last Parse left it. ExecuteTest calls this when reporting
    // invalid input.
    return QelLibrary::IoHandler::ReadRequestedOutputFormat(*m_command);
}

std::unique_ptr<SshTestSessionPolicy> SshTestSessionPolicyFactory::CreatePolicy() const
{
    namespace C = QelConstants;
    // Every option that is not given keeps the default from the new policy.
    auto policy = std::make_unique<SshTestSessionPolicy>();
    // flag and text are reused across options. Each value is applied only inside the branch of the
    // TryGet that just filled it, so a stale value is never applied.
    bool flag = false;
    std::string text;
    if (m_command->TryGet(C::UseIpv6::ShortFlag, flag))
    {
        policy->SetIpv6ModeStatus(flag);
    }
    // The readers run in this sequence, so with several bad inputs the first in line is the one
    // reported: a bad URL before a bad timeout or missing credentials, and those before bad
    // commands.
    ReadTarget(*policy);
    if (m_command->TryGet(C::TestId::ShortFlag, text))
    {
        policy->SetTestId(text);
    }
    ReadTimeout(*policy);
    ReadCredentials(*policy);
    ReadCommands(*policy);
    // Passed in holding the current default, which survives if the reader does not write it.
    uint64_t maxDownloadBytes = policy->GetMaxDownloadBytes();
    QelLibrary::IoHandler::ReadMaxDownloadBytes(*m_command, C::IgnoreFileSizeLimits::ShortFlag,
                                                C::MaxDownloadBytes::ShortFlag, maxDownloadBytes);
    policy->SetMaxDownloadBytes(maxDownloadBytes);
    if (m_command->TryGet(C::HostKeyFingerprints::ShortFlag, text))
    {
        // Any XBrokenInvariantsError thrown while parsing the list becomes an input error in
        // CreateOrReturnHelpMessage.
        policy->SetExpectedHostKeys(QelLibrary::Crypto::ExpectedHostKeys::Parse(text));
    }
    if (m_command->TryGet(C::DataDirectory::ShortFlag, text))
    {
        policy->SetDataDirectory(text);
    }
    if (m_command->TryGet(C::Debug::ShortFlag, flag))
    {
        policy->SetDebugModeStatus(flag);
    }
    if (m_command->TryGet(C::Unsecured::ShortFlag, flag))
    {
        policy->SetUnsecuredModeStatus(flag);
    }
    // Output settings are always replaced with what ReadOutputSettings returns, unlike the options
    // read conditionally above.
    policy->SetOutputSettings(QelLibrary::IoHandler::ReadOutputSettings(*m_command));
    return policy;
}

// Any scheme is accepted and the path is not looked at: only the host and the port matter.
void SshTestSessionPolicyFactory::ReadTarget(SshTestSessionPolicy& policy) const
{
    std::string url;
    // Without a URL, the host name stays empty and the port keeps its default.
    if (!m_command->TryGet(QelConstants::Url::ShortFlag, url))
    {
        return;
    }
    std::unique_ptr<QelLibrary::Networking::UrlComponents> components;
    try
    {
        // A URL the factory rejects with XBrokenInvariantsError is rethrown below as an input
        // error.
        m_urlComponentsFactory->Create(url, components);
    }
    catch (const XBrokenInvariantsError& error)
    {
        // User information is stripped from the URL before it goes into the message, so
        // credentials embedded in the URL are not echoed.
        throw XInvalidTestInputError(QelLibrary::Networking::RemoveUserInformation(url) +
                                     " is not valid. Error: " + error.what());
    }
    // Guards against the factory returning without filling components.
    QelLibrary::EnsureNotNull(components, "UrlComponentsFactory gave no result for the URL.");
    policy.SetHostName(components->GetHost());
    // A port number of 0 counts as no port. A URL ending in :2222 sets port 2222, while one whose
    // port reads as 0 keeps QelConstants::DefaultSshPort.
    if (components->GetPortAsNumber() != 0)
    {
        policy.SetPortNumber(components->GetPortAsNumber());
    }
}

void SshTestSessionPolicyFactory::ReadTimeout(SshTestSessionPolicy& policy) const
{
    int64_t seconds = 0;
    // The value was range-checked by the option's TimeoutValidator during parsing, and here it is
    // copied over only when given.
    if (m_command->TryGet(QelConstants::Timeout::ShortFlag, seconds))
    {
        policy.SetTestTimeout(seconds);
    }
}

void SshTestSessionPolicyFactory::ReadCredentials(SshTestSessionPolicy& policy) const
{
    using QelLibrary::IoHandler::ReadSecretOption;
    // One SensitiveString is reused for both secrets. Each successful read overwrites it, and its
    // text is passed to the policy's setter.
    QelLibrary::QelDomain::SensitiveString secret;
    if (ReadSecretOption(*m_command, QelConstants::Username::ShortFlag, "user name", secret))
    {
        policy.SetUsername(secret.Get());
    }
    if (ReadSecretOption(*m_command, QelConstants::Password::ShortFlag, "password", secret))
    {
        policy.SetPassword(secret.Get());
    }
    // The private key is always set, given or not, so IsGiven below reflects exactly these three
    // options.
    policy.SetPrivateKey(QelLibrary::IoHandler::ReadPrivateKeyOptions(
        *m_command, {QelConstants::PrivateKey::ShortFlag, QelConstants::PrivateKeyFile::ShortFlag,
                     QelConstants::PrivateKeyPassphrase::ShortFlag}));
    // No password and no key fails. A key alone, a password alone, or both pass, and an empty
    // password counts as none.
    if (policy.GetPassword().IsEmpty() && !policy.GetPrivateKey().IsGiven())
    {
        throw XInvalidTestInputError("Either a password or a private key must be given.");
    }
}

void SshTestSessionPolicyFactory::ReadCommands(SshTestSessionPolicy& policy) const
{
    std::string encoded;
    if (!m_command->TryGet(QelConstants::Commands::ShortFlag, encoded))
    {
        // Without commands the length limit is not read; the command model refuses it alone anyway.
        return;
    }
    std::string decoded;
    try
    {
        // A decoding failure is rethrown with the encoded text, since nothing decoded is
        // available.
        QelLibrary::Crypto::Base64Codec::Decode(encoded, decoded);
    }
    catch (const QelLibrary::Crypto::XCodecError&)
    {
        throw XInvalidTestInputError("commands are not properly base64 encoded: " + encoded);
    }
    // The limit starts at the default and is overwritten only when given. It is stored even when
    // the check below then fails.
    uint64_t maxCommandLength = QelConstants::DefaultAllowedCommandsLength;
    m_command->TryGet(QelConstants::MaxCommandLength::ShortFlag, maxCommandLength);
    policy.SetMaxCommandLength(maxCommandLength);
    // The limit counts decoded bytes: with a limit of 100, 100 bytes pass and 101 bytes fail.
    if (decoded.size() > maxCommandLength)
    {
        throw XInvalidTestInputError("Command Length exceeds max allowed command length: " +
                                     std::to_string(maxCommandLength));
    }
    // Only commands within the limit reach the policy.
    policy.SetCommands(decoded);
}
}  // namespace Ssh
