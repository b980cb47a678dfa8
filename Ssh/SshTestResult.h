#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "QelLibrary/QelDomain/Milliseconds.h"

namespace Ssh
{
// What one SSH test measured. Durations start unset and stay so for every phase that did not run.
class SshTestResult
{
public:
    using Milliseconds = QelLibrary::QelDomain::Milliseconds;

    const std::string& GetTestId() const { return m_testId; }
    void SetTestId(const std::string& testId) { m_testId = testId; }

    const std::string& GetHostName() const { return m_hostName; }
    void SetHostName(const std::string& hostName) { m_hostName = hostName; }

    uint16_t GetPortNumber() const { return m_portNumber; }
    void SetPortNumber(uint16_t portNumber) { m_portNumber = portNumber; }

    const std::string& GetHostAddress() const { return m_hostAddress; }
    void SetHostAddress(const std::string& hostAddress) { m_hostAddress = hostAddress; }

    Milliseconds GetDnsDuration() const { return m_dnsDuration; }
    void SetDnsDuration(Milliseconds duration) { m_dnsDuration = duration; }

    Milliseconds GetConnectDuration() const { return m_connectDuration; }
    void SetConnectDuration(Milliseconds duration) { m_connectDuration = duration; }

    Milliseconds GetBannerExchangeDuration() const { return m_bannerExchangeDuration; }
    void SetBannerExchangeDuration(Milliseconds duration) { m_bannerExchangeDuration = duration; }

    Milliseconds GetKeyExchangeDuration() const { return m_keyExchangeDuration; }
    void SetKeyExchangeDuration(Milliseconds duration) { m_keyExchangeDuration = duration; }

    Milliseconds GetServiceRequestExchangeDuration() const { return m_serviceRequestExchangeDuration; }
    void SetServiceRequestExchangeDuration(Milliseconds duration)
    {
        m_serviceRequestExchangeDuration = duration;
    }

    Milliseconds GetAuthenticationDuration() const { return m_authenticationDuration; }
    void SetAuthenticationDuration(Milliseconds duration) { m_authenticationDuration = duration; }

    Milliseconds GetCommandExecutionDuration() const { return m_commandExecutionDuration; }
    void SetCommandExecutionDuration(Milliseconds duration) { m_commandExecutionDuration = duration; }

    uint64_t GetCommandResultSize() const { return m_commandResultSize; }
    void SetCommandResultSize(uint64_t size) { m_commandResultSize = size; }

    // Decimal text of the exit status, empty when the server reported none.
    const std::string& GetCommandExecutionReturnCode() const { return m_commandExecutionReturnCode; }
    void SetCommandExecutionReturnCode(const std::string& returnCode)
    {
        m_commandExecutionReturnCode = returnCode;
    }

    const std::string& GetCommandExecutionResult() const { return m_commandExecutionResult; }
    void SetCommandExecutionResult(std::string output) { m_commandExecutionResult = std::move(output); }
    // Moves the captured output out, leaving the result without it.
    std::string TakeCommandExecutionResult() { return std::exchange(m_commandExecutionResult, {}); }

    // "publickey" or "password" once the user is logged in; empty before.
    const std::string& GetAuthenticationMethod() const { return m_authenticationMethod; }
    void SetAuthenticationMethod(const std::string& method) { m_authenticationMethod = method; }

    // SHA-256 of the server's host key blob in hex, and the key's algorithm name; empty until the key
    // exchange finished.
    const std::string& GetHostFingerprint() const { return m_hostFingerprint; }
    void SetHostFingerprint(const std::string& fingerprint) { m_hostFingerprint = fingerprint; }
    const std::string& GetHostKeyType() const { return m_hostKeyType; }
    void SetHostKeyType(const std::string& type) { m_hostKeyType = type; }

    // The last error key recorded wins: a later phase's failure replaces an earlier one.
    const std::string& GetError() const { return m_error; }
    void SetError(const std::string& errorKey) { m_error = errorKey; }

    const std::string& GetErrorDetails() const { return m_errorDetails; }
    void SetErrorDetails(const std::string& details) { m_errorDetails = details; }

private:
    std::string m_testId;
    std::string m_hostName;
    uint16_t m_portNumber = 0;
    std::string m_hostAddress;
    Milliseconds m_dnsDuration;
    Milliseconds m_connectDuration;
    Milliseconds m_bannerExchangeDuration;
    Milliseconds m_keyExchangeDuration;
    Milliseconds m_serviceRequestExchangeDuration;
    Milliseconds m_authenticationDuration;
    Milliseconds m_commandExecutionDuration;
    uint64_t m_commandResultSize = 0;
    std::string m_commandExecutionReturnCode;
    std::string m_commandExecutionResult;
    std::string m_hostFingerprint;
    std::string m_hostKeyType;
    std::string m_authenticationMethod;
    std::string m_error;
    std::string m_errorDetails;
};
}  // namespace Ssh
