#pragma once

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace QelTestSupport
{
// Runs `call` and returns the message of the `Expected` exception it throws. Any other outcome fails the
// current test and returns a marker that no real message equals.
template <typename Expected, typename Callable>
std::string ThrownMessage(Callable&& call)
{
    try
    {
        call();
    }
    catch (const Expected& error)
    {
        return error.what();
    }
    catch (const std::exception& error)
    {
        ADD_FAILURE() << "expected " << typeid(Expected).name() << ", got " << typeid(error).name() << ": "
                      << error.what();
        return "<wrong exception>";
    }
    ADD_FAILURE() << "expected " << typeid(Expected).name() << ", nothing was thrown";
    return "<no exception>";
}
}  // namespace QelTestSupport
