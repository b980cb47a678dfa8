/*
 * Pins the external spelling of each SSH result key and error key constant by comparing it with
 * its literal text, one row per key.
 */
#include <gtest/gtest.h>

#include "Ssh/SshTestErrorKeys.h"
#include "Ssh/SshTestResultKeys.h"

using Ssh::SshTestErrorKeys;
using Ssh::SshTestResultKeys;

// The keys are read by the agent that runs the monitor, so every spelling is checked.
TEST(SshTestKeysTest, ResultKeysHaveTheirExactExternalSpelling)
{
    // Each row pairs a constant with the text the agent expects; a changed value still compiles,
    // so only these rows catch it.
    const std::pair<std::string, std::string> rows[] = {
        {SshTestResultKeys::BannerExchangeMs, "kq-ssh.results.metrics.banner-exchange.ms"},
        {SshTestResultKeys::KeyExchangeMs, "kq-ssh.results.metrics.key-exchange.ms"},
        {SshTestResultKeys::ServiceRequestExchangeMs, "kq-ssh.results.metrics.service-request-exchange.ms"},
        {SshTestResultKeys::AuthenticationMs, "kq-ssh.results.metrics.authentication.ms"},
        {SshTestResultKeys::CommandExecutionMs, "kq-ssh.results.metrics.command-execution.ms"},
        {SshTestResultKeys::CommandResultSizeNumber,
         "kq-ssh.results.metrics.command-execution.result-size.number"},
        {SshTestResultKeys::CommandExecutionReturnCodeNumber,
         "kq-ssh.results.metrics.command-execution.return-code.number"},
        {SshTestResultKeys::CommandExecutionResult, "kq-ssh.results.metrics.command-execution.result"},
        {SshTestResultKeys::HostFingerprintHexEncoded, "kq-ssh.results.metrics.host-fingerprint.hex-encoded"},
    };
    for (const auto& [actual, expected] : rows)
    {
        // EXPECT_EQ keeps going after a mismatch, so one run reports every misspelt key and shows
        // both spellings.
        EXPECT_EQ(actual, expected);
    }
}

TEST(SshTestKeysTest, ErrorKeysHaveTheirExactExternalSpelling)
{
    // Connect and name resolution errors use CommonTestErrors keys, so only the SSH-specific error
    // keys appear here.
    const std::pair<std::string, std::string> rows[] = {
        {SshTestErrorKeys::CommandTooLongError, "kq-ssh.results.error.command-too-long"},
        {SshTestErrorKeys::InvalidHostError, "kq-ssh.results.error.invalid-host"},
        {SshTestErrorKeys::HandshakeFailureError, "kq-ssh.results.error.handshake-failure"},
        {SshTestErrorKeys::HandshakeTimeoutError, "kq-ssh.results.error.handshake-timeout"},
        {SshTestErrorKeys::AuthenticationFailedError, "kq-ssh.results.error.authentication-failed"},
        {SshTestErrorKeys::AuthenticationTimeoutError, "kq-ssh.results.error.authentication-timeout"},
        {SshTestErrorKeys::PasswordExpiredError, "kq-ssh.results.error.password-expired"},
        {SshTestErrorKeys::CommandExecutionFailedError, "kq-ssh.results.error.command-execution-failed"},
        {SshTestErrorKeys::CommandExecutionTimeoutError, "kq-ssh.results.error.command-execution-timeout"},
        {SshTestErrorKeys::UnknownError, "kq-ssh.results.error.unknown"},
    };
    for (const auto& [actual, expected] : rows)
    {
        EXPECT_EQ(actual, expected);
    }
}
