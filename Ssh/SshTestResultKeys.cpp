/*
 * Defines the member names of the SSH result document as static strings that are built by
 * concatenation during static initialization. Every key starts with one shared metrics prefix. The
 * command-execution keys start with a second prefix that extends the first, so they sit together
 * one dotted level deeper.
 */
#include "Ssh/SshTestResultKeys.h"

namespace Ssh
{
// The prefixes are defined first so that they exist when the keys below are built from them.
const std::string SshTestResultKeys::KqSshResultsMetricsPrefix = "kq-ssh.results.metrics.";
// Ends in a dot like the general prefix, so the keys that extend it only append their last
// segment.
const std::string SshTestResultKeys::KqSshResultsMetricsCommandExecutionPrefix =
    KqSshResultsMetricsPrefix + "command-execution.";

const std::string SshTestResultKeys::BannerExchangeMs = KqSshResultsMetricsPrefix + "banner-exchange.ms";
const std::string SshTestResultKeys::KeyExchangeMs = KqSshResultsMetricsPrefix + "key-exchange.ms";
const std::string SshTestResultKeys::ServiceRequestExchangeMs =
    KqSshResultsMetricsPrefix + "service-request-exchange.ms";
const std::string SshTestResultKeys::AuthenticationMs = KqSshResultsMetricsPrefix + "authentication.ms";
// Resolves to "kq-ssh.results.metrics.command-execution.ms", because the nested prefix already
// supplies the separating dot.
const std::string SshTestResultKeys::CommandExecutionMs = KqSshResultsMetricsCommandExecutionPrefix + "ms";
const std::string SshTestResultKeys::CommandResultSizeNumber =
    KqSshResultsMetricsCommandExecutionPrefix + "result-size.number";
const std::string SshTestResultKeys::CommandExecutionReturnCodeNumber =
    KqSshResultsMetricsCommandExecutionPrefix + "return-code.number";
const std::string SshTestResultKeys::CommandExecutionResult =
    KqSshResultsMetricsCommandExecutionPrefix + "result";
const std::string SshTestResultKeys::HostFingerprintHexEncoded =
    KqSshResultsMetricsPrefix + "host-fingerprint.hex-encoded";
const std::string SshTestResultKeys::HostKeyType = KqSshResultsMetricsPrefix + "host-key-type";
const std::string SshTestResultKeys::AuthenticationMethod =
    KqSshResultsMetricsPrefix + "authentication-method";
}  // namespace Ssh
