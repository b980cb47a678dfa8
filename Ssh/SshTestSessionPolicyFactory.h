/*
 * Declares the factory that builds the "SSH QEL" command definition and turns each run's arguments
 * into an SshTestSessionPolicy. CreateOrReturnHelpMessage takes argc/argv, returns a string and
 * hands a policy back through its out-parameter. CreatePolicy is split into four Read steps:
 * target, timeout, credentials and commands. Each step fills one part of the same policy. Only the
 * built command and the URL components factory are kept as members; the option and command
 * builders are not stored.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IQelCommand.h"
#include "QelLibrary/IoHandler/IQelCommandBuilder.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilder.h"
#include "QelLibrary/Networking/IUrlComponentsFactory.h"
#include "Ssh/ISshTestSessionPolicyFactory.h"

namespace Ssh
{
// Declares the command "SSH QEL" once and turns each run's input into a policy.
class SshTestSessionPolicyFactory : public ISshTestSessionPolicyFactory
{
public:
    // The builders are used only here, to declare the command.
    SshTestSessionPolicyFactory(
        std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilder> optionBuilder,
        std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> commandBuilder,
        std::shared_ptr<QelLibrary::Networking::IUrlComponentsFactory> urlComponentsFactory);

    std::string CreateOrReturnHelpMessage(int argc, const char* const* argv,
                                          std::unique_ptr<SshTestSessionPolicy>& policy) override;
    QelLibrary::Reporting::OutputFormatEnum GetRequestedOutputFormat() const override;

private:
    // Static and reference-taking: it needs no member state, only the two builders passed in, and
    // its result becomes m_command.
    static std::unique_ptr<QelLibrary::IoHandler::IQelCommand> BuildSshQelCommand(
        QelLibrary::IoHandler::IQelCommandOptionBuilder& optionBuilder,
        QelLibrary::IoHandler::IQelCommandBuilder& commandBuilder);

    std::unique_ptr<SshTestSessionPolicy> CreatePolicy() const;
    void ReadTarget(SshTestSessionPolicy& policy) const;
    void ReadTimeout(SshTestSessionPolicy& policy) const;
    void ReadCredentials(SshTestSessionPolicy& policy) const;
    void ReadCommands(SshTestSessionPolicy& policy) const;

    std::unique_ptr<QelLibrary::IoHandler::IQelCommand> m_command;
    std::shared_ptr<QelLibrary::Networking::IUrlComponentsFactory> m_urlComponentsFactory;
};
}  // namespace Ssh
