/*
 * Hands out a new QelCommandBuilder on each Create call. Every builder shares the one command
 * factory given at construction.
 */
#include "QelLibrary/IoHandler/QelCommandBuilderFactory.h"

#include <utility>

#include "QelLibrary/IoHandler/QelCommandBuilder.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::IoHandler
{
QelCommandBuilderFactory::QelCommandBuilderFactory(std::shared_ptr<IQelCommandFactory> commandFactory)
    : m_commandFactory(std::move(commandFactory))
{
    QelLibrary::EnsureNotNull(m_commandFactory, "Qel command factory is null.");
}

void QelCommandBuilderFactory::Create(std::shared_ptr<IQelCommandBuilder>& builder) const
{
    // A fresh builder per call, so two callers never share collected options.
    builder = std::make_shared<QelCommandBuilder>(m_commandFactory);
}
}  // namespace QelLibrary::IoHandler
