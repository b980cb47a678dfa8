/*
 * Creates a libssh2 session on a connected socket, runs the handshake with this object as its
 * observer, and turns the outcome into either a session or an exception. The observer callbacks
 * mark the banner and key exchange ends on the shared timeline as libssh2 reaches them. Run marks
 * the handshake end itself and reads the host key before it looks at the result. That order keeps
 * a host key even when the handshake fails after the key exchange.
 */
#include "Ssh/SshHandshake.h"

#include "QelLibrary/QelDomain/XTestTimeout.h"
#include "Ssh/Libssh2/HostKeyReader.h"
#include "Ssh/Libssh2/RunObservedHandshake.h"
#include "Ssh/Libssh2/TraceToLogger.h"
#include "Ssh/XLibssh2Error.h"

namespace Ssh
{
using QelLibrary::XTestTimeout;
using QelLibrary::QelLogger::LogLevelEnum;

SshHandshake::SshHandshake(SshPhaseTimeline& timeline, QelLibrary::QelLogger::ILogger& logger)
    : m_timeline(timeline), m_logger(logger)
{
}

Libssh2::Libssh2SessionPtr SshHandshake::Run(const QelLibrary::Networking::SocketHandle& socket,
                                             int traceMask, const QelLibrary::QelDomain::Deadline& deadline)
{
    // Passing null allocation functions and abstract pointer makes libssh2 use its default
    // allocator.
    Libssh2::Libssh2SessionPtr session(libssh2_session_init_ex(nullptr, nullptr, nullptr, nullptr),
                                       Libssh2::Libssh2Deleter{nullptr, socket.GetSocketDescriptor()});
    if (!session)
    {
        throw XLibssh2Error("Unable to create SSH session.", LIBSSH2_ERROR_ALLOC);
    }
    Libssh2::TraceToLogger(session.get(), traceMask, m_logger);
    const int result =
        Libssh2::RunObservedHandshake(session.get(), socket.GetSocketDescriptor(), deadline, *this);
    // Authentication is timed from here even when the key exchange went unnoticed.
    m_timeline.handshakeEnd = SshPhaseTimeline::Clock::now();
    // The host key is read before the result is checked, so HostKey() still holds it when a later
    // step of the handshake, such as the service request, fails.
    if (m_timeline.keyExchangeSucceeded)
    {
        m_hostKey = Libssh2::ReadHostKey(session.get());
    }
    // The timeout is tested before the general check because LIBSSH2_ERROR_TIMEOUT is itself
    // negative and would otherwise surface as a plain handshake failure.
    if (result == LIBSSH2_ERROR_TIMEOUT)
    {
        throw XTestTimeout("SSH handshake timed out.");
    }
    if (result < 0)
    {
        throw XLibssh2Error("Ssh handshake failure.", result);
    }
    if (m_timeline.keyExchangeSucceeded)
    {
        m_logger.WriteLog(LogLevelEnum::Info, "Service request exchange completed successfully.");
    }
    m_logger.WriteLog(LogLevelEnum::Info, "SSH handshake completed successfully.");
    return session;
}

// The banner end is marked even on failure, so a failed banner read is still timed; only a
// non-negative status counts as received.
void SshHandshake::OnBannerReceived(int status) noexcept
{
    m_timeline.bannerEnd = SshPhaseTimeline::Clock::now();
    if (status >= 0)
    {
        m_timeline.bannerReceived = true;
        LogInfo("Server banner exchange completed successfully.");
    }
}

void SshHandshake::OnKeyExchanged(int status) noexcept
{
    // Without a received banner the key exchange never began, so its end stays unset and its
    // figure stays unset too.
    if (!m_timeline.bannerReceived)
    {
        return;
    }
    m_timeline.keyExchangeEnd = SshPhaseTimeline::Clock::now();
    if (status >= 0)
    {
        m_timeline.keyExchangeSucceeded = true;
        LogInfo("Key exchange completed successfully.");
    }
}

void SshHandshake::LogInfo(const char* message) noexcept
{
    // Called from inside libssh2, through which nothing may be thrown.
    try
    {
        m_logger.WriteLog(LogLevelEnum::Info, message);
    }
    catch (...)
    {
    }
}
}  // namespace Ssh
