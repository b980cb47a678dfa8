#include "Ssh/SshTestSessionPolicy.h"

namespace Ssh
{
namespace
{
const char* EnabledText(bool enabled)
{
    return enabled ? "Enabled" : "Disabled";
}
}  // namespace

// The temporary wipes its copy when it goes, so the member is the only copy of the secret left.
void SshTestSessionPolicy::SetUsername(const std::string& username)
{
    m_username = SensitiveString(username);
}

void SshTestSessionPolicy::SetPassword(const std::string& password)
{
    m_password = SensitiveString(password);
}

std::string SshTestSessionPolicy::ToString() const
{
    std::string text = "Host: " + m_hostName + ", Port: " + std::to_string(m_portNumber) +
                       ", Test ID: " + m_testId + ", Timeout(s): " + std::to_string(m_testTimeout) + ", ";
    if (m_unsecuredModeEnabled)
    {
        text += "Username: " + m_username.Get() + ", Password: " + m_password.Get();
    }
    else
    {
        text += "(Username and Password hidden in secured mode)";
    }
    text += ", Commands: " + m_commands + ", Max Download Bytes: " + std::to_string(m_maxDownloadBytes) +
            ", Max Command Length: " + std::to_string(m_maxCommandLength) +
            ", Debug Mode: " + EnabledText(m_debugModeEnabled) +
            ", Unsecured Mode: " + EnabledText(m_unsecuredModeEnabled) +
            ", Data Directory: " + m_dataDirectory;
    if (m_expectedHostKeys.IsConfigured())
    {
        text += ", Host Key Fingerprints: " + m_expectedHostKeys.ToString();
    }
    if (m_privateKey.IsGiven())
    {
        // Only the key's type: its text is a secret even in unsecured mode.
        text += ", Private Key: " + m_privateKey.GetAlgorithm() +
                (m_privateKey.IsEncrypted() ? " (with passphrase)" : "");
    }
    return text;
}
}  // namespace Ssh
