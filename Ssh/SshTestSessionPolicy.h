#pragma once

#include <cstdint>
#include <string>

#include "QelLibrary/Crypto/ExpectedHostKeys.h"
#include "QelLibrary/Crypto/PrivateKey.h"
#include "QelLibrary/QelDomain/SensitiveString.h"
#include "QelLibrary/Reporting/OutputSettings.h"
#include "Ssh/QelConstants.h"

namespace Ssh
{
// The settings of one SSH test. A new policy holds the defaults that apply when an option is not given.
class SshTestSessionPolicy
{
public:
    using SensitiveString = QelLibrary::QelDomain::SensitiveString;

    bool IsIpv6Enabled() const { return m_ipv6Enabled; }
    void SetIpv6ModeStatus(bool enabled) { m_ipv6Enabled = enabled; }

    const std::string& GetHostName() const { return m_hostName; }
    void SetHostName(const std::string& hostName) { m_hostName = hostName; }

    uint16_t GetPortNumber() const { return m_portNumber; }
    void SetPortNumber(uint16_t portNumber) { m_portNumber = portNumber; }

    const std::string& GetTestId() const { return m_testId; }
    void SetTestId(const std::string& testId) { m_testId = testId; }

    // Whole seconds as the user gave them: 0 (no limit) is kept, and the run's Deadline alone translates it.
    int64_t GetTestTimeout() const { return m_testTimeout; }
    void SetTestTimeout(int64_t seconds) { m_testTimeout = seconds; }

    const SensitiveString& GetUsername() const { return m_username; }
    void SetUsername(const std::string& username);

    const SensitiveString& GetPassword() const { return m_password; }
    void SetPassword(const std::string& password);

    // Not given when the test logs in by password only.
    const QelLibrary::Crypto::PrivateKey& GetPrivateKey() const { return m_privateKey; }
    void SetPrivateKey(const QelLibrary::Crypto::PrivateKey& key) { m_privateKey = key; }

    // The decoded plain text of the commands.
    const std::string& GetCommands() const { return m_commands; }
    void SetCommands(const std::string& commands) { m_commands = commands; }

    uint64_t GetMaxDownloadBytes() const { return m_maxDownloadBytes; }
    void SetMaxDownloadBytes(uint64_t bytes) { m_maxDownloadBytes = bytes; }

    uint64_t GetMaxCommandLength() const { return m_maxCommandLength; }
    void SetMaxCommandLength(uint64_t length) { m_maxCommandLength = length; }

    bool IsDebugModeEnabled() const { return m_debugModeEnabled; }
    void SetDebugModeStatus(bool enabled) { m_debugModeEnabled = enabled; }

    bool IsUnsecuredModeEnabled() const { return m_unsecuredModeEnabled; }
    void SetUnsecuredModeStatus(bool enabled) { m_unsecuredModeEnabled = enabled; }

    // The host keys to accept; unset, any key is.
    const QelLibrary::Crypto::ExpectedHostKeys& GetExpectedHostKeys() const { return m_expectedHostKeys; }
    void SetExpectedHostKeys(const QelLibrary::Crypto::ExpectedHostKeys& expected)
    {
        m_expectedHostKeys = expected;
    }

    const std::string& GetDataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const std::string& path) { m_dataDirectory = path; }

    const QelLibrary::Reporting::OutputSettings& GetOutputSettings() const { return m_outputSettings; }
    void SetOutputSettings(const QelLibrary::Reporting::OutputSettings& settings)
    {
        m_outputSettings = settings;
    }

    // One line for the log; the credentials appear only in unsecured mode.
    std::string ToString() const;

private:
    std::string m_testId;
    SensitiveString m_username;
    SensitiveString m_password;
    QelLibrary::Crypto::PrivateKey m_privateKey;
    std::string m_commands;
    std::string m_hostName;
    uint16_t m_portNumber = QelConstants::DefaultSshPort;
    bool m_ipv6Enabled = QelConstants::DefaultUseIpv6;
    int64_t m_testTimeout = QelConstants::DefaultTestTimeout;
    uint64_t m_maxDownloadBytes = QelConstants::DefaultDownloadBytesLimit;
    uint64_t m_maxCommandLength = QelConstants::DefaultAllowedCommandsLength;
    std::string m_dataDirectory = QelConstants::DefaultDataDirectoryPath;
    bool m_debugModeEnabled = QelConstants::DefaultDebugMode;
    bool m_unsecuredModeEnabled = QelConstants::DefaultUnsecuredMode;
    QelLibrary::Reporting::OutputSettings m_outputSettings;
    QelLibrary::Crypto::ExpectedHostKeys m_expectedHostKeys;
};
}  // namespace Ssh
