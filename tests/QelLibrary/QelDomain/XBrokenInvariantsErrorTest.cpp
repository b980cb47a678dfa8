#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::EnsureNotNull;
using QelLibrary::XBrokenInvariantsError;
using TestSupport::ThrowsWithMessage;

// Every component checks its collaborators through this one function, so the constructors' own tests need not
// restate each message: a missing collaborator of any holder kind is refused with exactly the given message,
// and a present one passes untouched.
TEST(EnsureNotNullTest, RefusesEveryKindOfMissingCollaboratorWithItsOwnMessage)
{
    const char* message = "Logger cannot be null.";
    int value = 7;

    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { EnsureNotNull(std::shared_ptr<int>(), message); }, message));
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { EnsureNotNull(std::unique_ptr<int>(), message); }, message));
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { EnsureNotNull(static_cast<int*>(nullptr), message); }, message));
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { EnsureNotNull(std::function<void()>(), message); }, message));

    const auto shared = std::make_shared<int>(value);
    const auto unique = std::make_unique<int>(value);
    EXPECT_NO_THROW(EnsureNotNull(shared, message));
    EXPECT_NO_THROW(EnsureNotNull(unique, message));
    EXPECT_NO_THROW(EnsureNotNull(&value, message));
    EXPECT_NO_THROW(EnsureNotNull(std::function<void()>([] {}), message));
}
