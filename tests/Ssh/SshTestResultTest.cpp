#include <gtest/gtest.h>

#include "Ssh/SshTestResultFactory.h"

using QelLibrary::QelDomain::Milliseconds;
using Ssh::SshTestResult;

TEST(SshTestResultFactoryTest, CreatesAResultWithEveryFieldUnsetAndReplacesTheOldOne)
{
    Ssh::SshTestResultFactory factory;
    auto result = std::make_unique<SshTestResult>();
    result->SetHostName("stale");
    const SshTestResult* stale = result.get();

    factory.Create(result);

    ASSERT_NE(result, nullptr);
    EXPECT_NE(result.get(), stale);
    EXPECT_EQ(result->GetTestId(), "");
    EXPECT_EQ(result->GetHostName(), "");
    EXPECT_EQ(result->GetPortNumber(), 0);
    EXPECT_EQ(result->GetHostAddress(), "");
    for (const Milliseconds duration :
         {result->GetDnsDuration(), result->GetConnectDuration(), result->GetBannerExchangeDuration(),
          result->GetKeyExchangeDuration(), result->GetServiceRequestExchangeDuration(),
          result->GetAuthenticationDuration(), result->GetCommandExecutionDuration()})
    {
        EXPECT_FALSE(duration);
    }
    EXPECT_EQ(result->GetCommandResultSize(), 0u);
    EXPECT_EQ(result->GetCommandExecutionReturnCode(), "");
    EXPECT_EQ(result->GetCommandExecutionResult(), "");
    EXPECT_EQ(result->GetHostFingerprint(), "");
    EXPECT_EQ(result->GetError(), "");
    EXPECT_EQ(result->GetErrorDetails(), "");
}

// Unlike the FTP result, a later error replaces the earlier one and nothing is appended to the details.
TEST(SshTestResultTest, LastErrorKeyAndDetailsWin)
{
    SshTestResult result;
    result.SetError("first");
    result.SetErrorDetails("first details");
    result.SetError("second");
    result.SetErrorDetails("second details");

    EXPECT_EQ(result.GetError(), "second");
    EXPECT_EQ(result.GetErrorDetails(), "second details");
}
