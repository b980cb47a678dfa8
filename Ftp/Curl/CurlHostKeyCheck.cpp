#include "Ftp/Curl/CurlHostKeyCheck.h"

#include <string_view>

#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"

namespace Ftp::Curl
{
void CurlHostKeyCheck::Install(CURL* handle)
{
    CurlSetOption(handle, CURLOPT_SSH_HOSTKEYFUNCTION, &OnHostKey);
    CurlSetOption(handle, CURLOPT_SSH_HOSTKEYDATA, static_cast<void*>(this));
}

int CurlHostKeyCheck::OnHostKey(void* check, int, const char* key, size_t length)
{
    auto& self = *static_cast<CurlHostKeyCheck*>(check);
    // Called from inside libcurl: nothing may be thrown through it, and a key that cannot be judged is
    // not accepted.
    try
    {
        const auto seen = QelLibrary::Crypto::SshHostKey::FromBlob(std::string_view(key, key ? length : 0));
        const bool accepted = key != nullptr && self.m_expected.Accepts(seen.fingerprint);
        if (!self.m_seenKey)
        {
            self.m_seenKey = seen;
        }
        self.m_refused = self.m_refused || !accepted;
        return accepted ? CURLKHMATCH_OK : CURLKHMATCH_MISMATCH;
    }
    catch (...)
    {
        self.m_refused = true;
        return CURLKHMATCH_MISMATCH;
    }
}
}  // namespace Ftp::Curl
