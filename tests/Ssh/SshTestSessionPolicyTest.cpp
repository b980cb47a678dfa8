/*
 * Checks that a new session policy starts from fixed defaults and that ToString renders every
 * field on one comma-separated line. The username and password appear in that line only once
 * unsecured mode is enabled.
 */
#include <gtest/gtest.h>

#include "Ssh/SshTestSessionPolicy.h"

using Ssh::SshTestSessionPolicy;

TEST(SshTestSessionPolicyTest, NewPolicyHoldsTheDefaults)
{
    const SshTestSessionPolicy policy;

    EXPECT_EQ(policy.GetTestId(), "");
    // The credentials are checked through IsEmpty rather than against a string, since their
    // getters return a type with its own emptiness test.
    EXPECT_TRUE(policy.GetUsername().IsEmpty());
    EXPECT_TRUE(policy.GetPassword().IsEmpty());
    EXPECT_EQ(policy.GetCommands(), "");
    EXPECT_EQ(policy.GetHostName(), "");
    EXPECT_EQ(policy.GetPortNumber(), 22);
    EXPECT_FALSE(policy.IsIpv6Enabled());
    EXPECT_EQ(policy.GetTestTimeout(), 30);
    EXPECT_EQ(policy.GetMaxDownloadBytes(), 5000000u);
    EXPECT_EQ(policy.GetMaxCommandLength(), 1000u);
    EXPECT_EQ(policy.GetDataDirectory(), "/tmp/");
    EXPECT_FALSE(policy.IsDebugModeEnabled());
    EXPECT_FALSE(policy.IsUnsecuredModeEnabled());
}

// Sets every printed field away from its default, so each part of the expected text shows that its
// setter took effect.
class SshTestSessionPolicyTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_policy.SetHostName("server.test");
        m_policy.SetPortNumber(2222);
        m_policy.SetTestId("t-1");
        m_policy.SetTestTimeout(45);
        m_policy.SetUsername("operator");
        m_policy.SetPassword("s3cret");
        m_policy.SetCommands("uptime");
        m_policy.SetMaxDownloadBytes(10);
        m_policy.SetMaxCommandLength(20);
        // Debug is on and unsecured is off here, and the second test flips both, which shows that
        // each flag is printed from its own state.
        m_policy.SetDebugModeStatus(true);
        m_policy.SetDataDirectory("/data/");
    }

    SshTestSessionPolicy m_policy;
};

TEST_F(SshTestSessionPolicyTextTest, SecuredModeHidesTheCredentials)
{
    // In secured mode one parenthesised note stands where the username and password would be,
    // between the timeout and the commands.
    EXPECT_EQ(
        m_policy.ToString(),
        "Host: server.test, Port: 2222, Test ID: t-1, Timeout(s): 45, "
        "(Username and Password hidden in secured mode), Commands: uptime, Max Download Bytes: 10, "
        "Max Command Length: 20, Debug Mode: Enabled, Unsecured Mode: Disabled, Data Directory: /data/");
}

TEST_F(SshTestSessionPolicyTextTest, UnsecuredModeShowsTheCredentials)
{
    m_policy.SetUnsecuredModeStatus(true);
    m_policy.SetDebugModeStatus(false);

    EXPECT_EQ(
        m_policy.ToString(),
        "Host: server.test, Port: 2222, Test ID: t-1, Timeout(s): 45, Username: operator, Password: s3cret, "
        "Commands: uptime, Max Download Bytes: 10, Max Command Length: 20, Debug Mode: Disabled, "
        "Unsecured Mode: Enabled, Data Directory: /data/");
}
