/*
 * Turns the name, description, options and short-circuit flags collected by a builder into a
 * QelCommand. Every command built here also gets the one input parser adapter factory held by this
 * factory.
 */
#include "QelLibrary/IoHandler/QelCommandFactory.h"

#include <utility>

#include "QelLibrary/IoHandler/QelCommand.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::IoHandler
{
QelCommandFactory::QelCommandFactory(std::shared_ptr<IInputParserAdapterFactory> adapterFactory)
    : m_adapterFactory(std::move(adapterFactory))
{
    // Create passes this pointer to every command, so a null one is refused up front.
    QelLibrary::EnsureNotNull(m_adapterFactory, "Input parser adapter factory is null.");
}

void QelCommandFactory::Create(const std::string& name, const std::string& description,
                               CommandOptionList&& commandOptions, std::set<char>&& shortCircuitFlags,
                               std::unique_ptr<IQelCommand>& command) const
{
    // Options and flags are passed on with std::move, so the caller's containers are given up. The
    // previous content of `command` is replaced.
    command = std::make_unique<QelCommand>(name, description, std::move(commandOptions),
                                           std::move(shortCircuitFlags), m_adapterFactory);
}
}  // namespace QelLibrary::IoHandler
