#pragma once

#include <curl/curl.h>

#include <optional>

#include "QelLibrary/Crypto/ExpectedHostKeys.h"
#include "QelLibrary/Crypto/SshHostKey.h"

namespace Ftp::Curl
{
// Sees the SFTP server's host key through libcurl's host key callback, which libcurl calls after the key
// exchange and before it sends the user name: a key that is not expected ends the transfer there. The check
// must outlive every transfer it is installed on.
class CurlHostKeyCheck
{
public:
    explicit CurlHostKeyCheck(QelLibrary::Crypto::ExpectedHostKeys expected) : m_expected(std::move(expected))
    {
    }

    CurlHostKeyCheck(const CurlHostKeyCheck&) = delete;
    CurlHostKeyCheck& operator=(const CurlHostKeyCheck&) = delete;

    void Install(CURL* handle);

    // The key of the first connection, once one was seen.
    const std::optional<QelLibrary::Crypto::SshHostKey>& SeenKey() const { return m_seenKey; }
    // A key was seen and refused.
    bool Refused() const { return m_refused; }

private:
    static int OnHostKey(void* check, int keyType, const char* key, size_t length);

    QelLibrary::Crypto::ExpectedHostKeys m_expected;
    std::optional<QelLibrary::Crypto::SshHostKey> m_seenKey;
    bool m_refused = false;
};
}  // namespace Ftp::Curl
