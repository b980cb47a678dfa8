/*
 * Feeds one declaration row into an option builder and builds the option. Required parts are
 * always passed, so a missing one throws from the builder. Optional parts are passed only when
 * present, because the builder refuses empty values.
 */
#include "QelLibrary/IoHandler/QelCommandOptionDeclaration.h"

namespace QelLibrary::IoHandler
{
std::unique_ptr<IQelCommandOption> BuildCommandOption(IQelCommandOptionBuilder& builder,
                                                      const QelCommandOptionDeclaration& declaration)
{
    // Always called, so a row with missing flags throws here.
    builder.AddFlags(declaration.shortFlag, declaration.longFlag);
    if (!declaration.datakey.empty())
    {
        builder.AddDatakey(declaration.datakey);
    }
    // Always passed, so an Unknown requirement or value type, or an empty description, throws
    // here.
    builder.AddOptionRequirement(declaration.requirement)
        .AddInputValueType(declaration.valueType)
        .AddDescription(declaration.description);
    if (declaration.validator)
    {
        builder.AddValidator(declaration.validator);
    }
    if (!declaration.dependencies.empty())
    {
        builder.DependsOn(declaration.dependencies);
    }
    if (declaration.secret)
    {
        builder.MarkSecret();
    }
    // Build resets the builder, so the same builder can take the next row.
    return builder.Build();
}
}  // namespace QelLibrary::IoHandler
