#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <new>

#include "QelLibrary/QelDomain/SensitiveString.h"

using QelLibrary::QelDomain::SecureWipe;
using QelLibrary::QelDomain::SensitiveString;

TEST(SensitiveStringTest, HoldsAndCopiesItsText)
{
    SensitiveString secret("pa55");
    SensitiveString copy = secret;
    EXPECT_EQ(copy.Get(), "pa55");
    copy = SensitiveString("other");
    EXPECT_EQ(copy.Get(), "other");
    EXPECT_EQ(secret.Get(), "pa55");
}

// A short secret lives inside the object itself, so the object's own bytes show whether the
// destructor wiped it, without reading freed memory.
TEST(SensitiveStringTest, DestructorLeavesZerosWhereTheCharactersWere)
{
    alignas(SensitiveString) std::array<unsigned char, sizeof(SensitiveString)> storage{};
    auto* secret = new (storage.data()) SensitiveString("hunter2");
    const auto* begin = reinterpret_cast<const char*>(storage.data());
    const auto* end = begin + storage.size();
    ASSERT_NE(std::search(begin, end, secret->Get().begin(), secret->Get().end()), end);

    secret->~SensitiveString();

    const std::string text = "hunter2";
    EXPECT_EQ(std::search(begin, end, text.begin(), text.end()), end);
}

TEST(SensitiveStringTest, SecureWipeZeroesExactlyTheGivenLength)
{
    char buffer[] = "secretXY";
    SecureWipe(buffer, 6);
    EXPECT_TRUE(std::all_of(buffer, buffer + 6, [](char c) { return c == 0; }));
    EXPECT_EQ(buffer[6], 'X');
}
