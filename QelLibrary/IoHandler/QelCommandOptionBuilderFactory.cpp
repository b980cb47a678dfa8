/*
 * Hands out a new QelCommandOptionBuilder on each Create call. Every builder shares the option
 * factory given at construction.
 */
#include "QelLibrary/IoHandler/QelCommandOptionBuilderFactory.h"

#include <utility>

#include "QelLibrary/IoHandler/QelCommandOptionBuilder.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::IoHandler
{
QelCommandOptionBuilderFactory::QelCommandOptionBuilderFactory(
    std::shared_ptr<IQelCommandOptionFactory> optionFactory)
    : m_optionFactory(std::move(optionFactory))
{
    QelLibrary::EnsureNotNull(m_optionFactory, "QelCommandOptionFactory is null");
}

void QelCommandOptionBuilderFactory::Create(std::shared_ptr<IQelCommandOptionBuilder>& builder) const
{
    // A fresh builder per call, so no collected parts carry over between callers.
    builder = std::make_shared<QelCommandOptionBuilder>(m_optionFactory);
}
}  // namespace QelLibrary::IoHandler
