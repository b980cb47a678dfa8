#include "QelLibrary/LibraryFactoryProviders.h"

#include <gtest/gtest.h>

// A builder keeps what it was given until it builds: two declarations sharing one would mix their options.
TEST(LibraryFactoryProvidersTest, EveryDeclarationGetsBuildersOfItsOwn)
{
    const QelLibrary::LibraryFactoryProviders library;
    ASSERT_NE(library.logger, nullptr);
    EXPECT_NE(library.NewCommandBuilder(), library.NewCommandBuilder());
    EXPECT_NE(library.NewOptionBuilder(), library.NewOptionBuilder());
}
