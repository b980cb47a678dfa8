#pragma once

#include <string>

namespace Ssh
{
// Metric members of the SSH result document. The values are part of the external interface.
class SshTestResultKeys
{
public:
    static const std::string BannerExchangeMs;
    static const std::string KeyExchangeMs;
    static const std::string ServiceRequestExchangeMs;
    static const std::string AuthenticationMs;
    static const std::string CommandExecutionMs;
    static const std::string CommandResultSizeNumber;
    static const std::string CommandExecutionReturnCodeNumber;
    static const std::string CommandExecutionResult;
    static const std::string HostFingerprintHexEncoded;
    static const std::string HostKeyType;
    // "publickey" or "password": the method that logged in.
    static const std::string AuthenticationMethod;

private:
    static const std::string KqSshResultsMetricsPrefix;
    static const std::string KqSshResultsMetricsCommandExecutionPrefix;
};
}  // namespace Ssh
