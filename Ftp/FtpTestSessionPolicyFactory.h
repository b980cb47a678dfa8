/*
 * Declares the factory that builds the monitor's command once from injected builders. For each
 * run, it fills an FtpTestSessionPolicy through a chain of private steps that all read the parsed
 * command.
 */
#pragma once

#include <memory>
#include <string>

#include "Ftp/IFtpTestSessionPolicyFactory.h"
#include "QelLibrary/IoHandler/IQelCommand.h"
#include "QelLibrary/IoHandler/IQelCommandBuilder.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilder.h"
#include "QelLibrary/Networking/ILinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/IUrlComponentsFactory.h"

namespace Ftp
{
// Declares the FTP monitor's command ("FTP QEL" and its options) and turns each run's input into a policy.
class FtpTestSessionPolicyFactory : public IFtpTestSessionPolicyFactory
{
public:
    FtpTestSessionPolicyFactory(
        std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilder> optionBuilder,
        std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> commandBuilder,
        std::shared_ptr<QelLibrary::Networking::IUrlComponentsFactory> urlComponentsFactory,
        std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> networkingWrapper);

    // Parses each call's arguments into the same m_command.
    std::string CreateOrReturnHelpMessage(int argc, const char* const* argv,
                                          std::unique_ptr<FtpTestSessionPolicy>& policy) override;
    QelLibrary::Reporting::OutputFormatEnum GetRequestedOutputFormat() const override;

private:
    // Static because it uses only the builders passed in and stores nothing.
    static std::unique_ptr<QelLibrary::IoHandler::IQelCommand> BuildFtpQelCommand(
        QelLibrary::IoHandler::IQelCommandOptionBuilder& optionBuilder,
        QelLibrary::IoHandler::IQelCommandBuilder& commandBuilder);

    // Builds the policy from the URL; the Apply methods below then change it in place, in the
    // order CreateOrReturnHelpMessage sets.
    std::unique_ptr<FtpTestSessionPolicy> CreatePolicy() const;
    void ApplyGeneralSettings(FtpTestSessionPolicy& policy) const;
    void ApplyDownloadLimit(FtpTestSessionPolicy& policy) const;
    void ApplyModes(FtpTestSessionPolicy& policy) const;
    void ApplyPrivateKey(FtpTestSessionPolicy& policy) const;
    // Whether the option was given; its value may be a secret and is not kept.
    bool IsGiven(char shortFlag) const;
    void ApplyUploadSize(FtpTestSessionPolicy& policy) const;
    void ApplyOperations(FtpTestSessionPolicy& policy) const;
    void ApplyServerIdentity(FtpTestSessionPolicy& policy) const;
    void ApplyProxy(FtpTestSessionPolicy& policy) const;
    void DecideProxyBypass(FtpTestSessionPolicy& policy) const;

    // Built once in the constructor and reparsed on each run; every Apply step and
    // GetRequestedOutputFormat read from it.
    std::unique_ptr<QelLibrary::IoHandler::IQelCommand> m_command;
    // Used only by CreatePolicy.
    std::shared_ptr<QelLibrary::Networking::IUrlComponentsFactory> m_urlComponentsFactory;
    // Used only by DecideProxyBypass, to learn the host's address type.
    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> m_networkingWrapper;
};
}  // namespace Ftp
