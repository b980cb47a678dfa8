/*
 * Returns a gtest AssertionResult for use in EXPECT_TRUE or ASSERT_TRUE, with failure text telling
 * which outcome occurred: wrong message, another std::exception, or nothing thrown.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace TestSupport
{
// Runs `action` and checks that it throws exactly `Exception` carrying `expected` as its message.
template <typename Exception, typename Action>
::testing::AssertionResult ThrowsWithMessage(Action&& action, const std::string& expected)
{
    try
    {
        action();
    }
    catch (const Exception& error)
    {
        // Comparing const char* with std::string compares contents.
        if (error.what() == expected)
        {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "message was \"" << error.what() << "\", expected \"" << expected << "\"";
    }
    catch (const std::exception& error)
    {
        return ::testing::AssertionFailure()
               << "unexpected exception type with message \"" << error.what() << "\"";
    }
    return ::testing::AssertionFailure() << "nothing was thrown, expected \"" << expected << "\"";
}
}  // namespace TestSupport
