#pragma once

#include <optional>

#include "QelLibrary/Crypto/SshHostKey.h"
#include "QelLibrary/Networking/SocketHandle.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "Ssh/Libssh2/IHandshakeObserver.h"
#include "Ssh/Libssh2/Libssh2Deleter.h"
#include "Ssh/SshPhaseTimeline.h"

namespace Ssh
{
// Opens an SSH session on a connected socket: the exchange of identification banners, the key exchange and
// the service request. The end of each of these phases is marked on the timeline and logged as it happens.
// A handshake cut by the deadline throws XTestTimeout, a failed one XLibssh2Error.
class SshHandshake : private Libssh2::IHandshakeObserver
{
public:
    // Both must outlive the handshake; the logger also the session, which traces to it.
    SshHandshake(SshPhaseTimeline& timeline, QelLibrary::QelLogger::ILogger& logger);

    Libssh2::Libssh2SessionPtr Run(const QelLibrary::Networking::SocketHandle& socket, int traceMask,
                                   const QelLibrary::QelDomain::Deadline& deadline);
    // The server's host key, once the key exchange finished (also when the handshake failed after it).
    const std::optional<QelLibrary::Crypto::SshHostKey>& HostKey() const { return m_hostKey; }

private:
    void OnBannerReceived(int status) noexcept override;
    void OnKeyExchanged(int status) noexcept override;
    void LogInfo(const char* message) noexcept;

    SshPhaseTimeline& m_timeline;
    QelLibrary::QelLogger::ILogger& m_logger;
    std::optional<QelLibrary::Crypto::SshHostKey> m_hostKey;
};
}  // namespace Ssh
