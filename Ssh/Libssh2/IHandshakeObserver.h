#pragma once

namespace Ssh::Libssh2
{
// Told from inside an SSH handshake when one of its first two phases has ended. Status 0: the phase ended
// well; a negative libssh2 code: the phase failed with it. A timeout is not told (the handshake returns it).
// Called from within libssh2: an observer must not throw.
class IHandshakeObserver
{
public:
    virtual ~IHandshakeObserver() = default;

    // The server's identification line has arrived, or reading it failed.
    virtual void OnBannerReceived(int status) noexcept = 0;
    // SSH_MSG_NEWKEYS has gone both ways, or the key exchange failed.
    virtual void OnKeyExchanged(int status) noexcept = 0;
};
}  // namespace Ssh::Libssh2
