/*
 * Builds, for one session, the checks of the server's identity that suit its protocol: a host-key
 * check for SFTP, and a certificate probe plus an optional public-key pin for FTPS. Install must
 * run on each handle before its perform so that the callbacks and the pin are in place. Record
 * runs after the perform: it copies what the server showed into the result and turns a refused
 * identity into its error key.
 */
#include "Ftp/Curl/ServerIdentityCheck.h"

#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "Ftp/FtpTestErrorKeys.h"
#include "Ftp/PinnedPublicKeys.h"

namespace Ftp::Curl
{
ServerIdentityCheck::ServerIdentityCheck(const FtpTestSessionPolicy& policy,
                                         std::chrono::system_clock::time_point runStart)
    : m_protocol(policy.GetProtocol()), m_pinnedPublicKeys(policy.GetPinnedPublicKeys().ToCurlOption())
{
    if (m_protocol == FtpTestProtocol::SFTP)
    {
        // At most one of the two optionals is set, since a protocol matches at most one branch;
        // Install and Record test the optionals, not the protocol.
        m_hostKeyCheck.emplace(policy.GetExpectedHostKeys());
    }
    if (m_protocol == FtpTestProtocol::FTPS)
    {
        m_certificateProbe.emplace(policy.GetHostname(), runStart);
    }
}

void ServerIdentityCheck::Install(CURL* handle)
{
    if (m_hostKeyCheck)
    {
        m_hostKeyCheck->Install(handle);
    }
    if (m_certificateProbe)
    {
        m_certificateProbe->Install(handle);
        // An empty pin text sets no option, so libcurl compares the server key against no pin.
        if (!m_pinnedPublicKeys.empty())
        {
            CurlSetOption(handle, CURLOPT_PINNEDPUBLICKEY, m_pinnedPublicKeys.c_str());
        }
    }
}

bool ServerIdentityCheck::Record(CURLcode code, CURL* handle, FtpTestResult& result) const
{
    // A seen host key is reported even when the connection failed for another reason. The mismatch
    // error is chosen only when libcurl's verification failure comes with the check's own refusal.
    if (m_hostKeyCheck && m_hostKeyCheck->SeenKey())
    {
        const QelLibrary::Crypto::SshHostKey& key = *m_hostKeyCheck->SeenKey();
        result.SetHostKey(key);
        if (code == CURLE_PEER_FAILED_VERIFICATION && m_hostKeyCheck->Refused())
        {
            result.SetError(FtpTestErrorKeys::HostKeyMismatchError);
            result.AppendErrorDetails(QelLibrary::Crypto::ExpectedHostKeys::MismatchDetails(key));
            return true;
        }
    }
    if (!m_certificateProbe)
    {
        // With neither an FTPS probe nor a host-key mismatch there is nothing more to record, and
        // the caller classifies the code itself.
        return false;
    }
    const std::optional<TlsCertificateReport> report = m_certificateProbe->Report(handle);
    if (report)
    {
        result.SetTlsCertificate(*report);
    }
    if (code == CURLE_SSL_PINNEDPUBKEYNOTMATCH)
    {
        result.SetError(FtpTestErrorKeys::PinnedPublicKeyMismatchError);
        result.AppendErrorDetails(
            PinnedPublicKeys::MismatchDetails(report ? report->publicKeyPin : std::string("unknown")));
        return true;
    }
    return false;
}
}  // namespace Ftp::Curl
