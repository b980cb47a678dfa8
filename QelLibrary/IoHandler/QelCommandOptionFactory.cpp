/*
 * Creates a QelCommandOption from a parameter pack; the option's constructor runs the declaration
 * checks.
 */
#include "QelLibrary/IoHandler/QelCommandOptionFactory.h"

#include "QelLibrary/IoHandler/QelCommandOption.h"

namespace QelLibrary::IoHandler
{
void QelCommandOptionFactory::Create(const QelCommandOptionConstructorParameterPack& pack,
                                     std::unique_ptr<IQelCommandOption>& option) const
{
    // If construction throws, `option` keeps its previous value.
    option = std::make_unique<QelCommandOption>(pack);
}
}  // namespace QelLibrary::IoHandler
