/*
 * Drives one shell channel through its life: the constructor opens the channel and starts the
 * shell, then the caller sends commands, ends input and reads until close. Every step that can
 * block goes through the shared SessionStepRunner, so one deadline bounds them all; a timeout
 * becomes XTestTimeout and other negative codes become XLibssh2Error. Reading alternates between
 * stdout, kept in m_output up to the limit, and stderr, only counted, and waits on the socket only
 * when neither gave data. m_buffer is the scratch chunk for both streams.
 */
#include "Ssh/Libssh2/ShellChannel.h"

#include <algorithm>
#include <utility>

#include "QelLibrary/Networking/PendingSocketError.h"
#include "QelLibrary/QelDomain/XTestTimeout.h"
#include "Ssh/XLibssh2Error.h"

namespace Ssh::Libssh2
{
using QelLibrary::XTestTimeout;
using QelLibrary::Networking::DescriptorWaitResult;

namespace
{
constexpr char kChannelType[] = "session";
constexpr char kShellRequest[] = "shell";
// The window and largest packet the channel advertises: 2 MiB and 32 KiB.
constexpr unsigned int kChannelWindowSize = 2097152;
constexpr unsigned int kChannelPacketSize = 32768;
constexpr size_t kReadChunkSize = 4096;
// 64 MiB: larger limits still work, but the string then grows past this reservation.
constexpr uint64_t kLargestOutputReservation = 64 * 1024 * 1024;
constexpr char kWaitFailure[] = "Error while reading data returned by SSH server on stdout (poll).";
}  // namespace

// Open uses m_session and m_runner, which are declared before m_channel and so are already built;
// reordering the fields would break this.
ShellChannel::ShellChannel(LIBSSH2_SESSION* session, libssh2_socket_t socket,
                           const QelLibrary::QelDomain::Deadline& deadline)
    : m_session(session),
      m_socket(socket),
      m_deadline(deadline),
      m_runner(session, socket, deadline),
      m_channel(Open()),
      m_buffer(kReadChunkSize)
{
    StartShell();
}

Libssh2ChannelPtr ShellChannel::Open()
{
    LIBSSH2_CHANNEL* opened = nullptr;
    // A channel that cannot be opened yet comes back empty, with "would block" as the session's last error.
    const int result = m_runner.Run(
        [&]
        {
            opened = libssh2_channel_open_ex(m_session, kChannelType, sizeof(kChannelType) - 1,
                                             kChannelWindowSize, kChannelPacketSize, nullptr, 0);
            // 0 ends Run; a last error of "would block" makes it poll and retry.
            return opened != nullptr ? 0 : libssh2_session_last_errno(m_session);
        });
    // The deleter gets the session so that closing can switch it to non-blocking.
    Libssh2ChannelPtr channel(opened, Libssh2Deleter{m_session});
    if (result == LIBSSH2_ERROR_TIMEOUT)
    {
        throw XTestTimeout("Opening the channel for the commands timed out.");
    }
    // Any failure other than a timeout is reported with LIBSSH2_ERROR_ALLOC, whatever the
    // session's own code was.
    if (!channel)
    {
        throw XLibssh2Error("could not create channel for command execution.", LIBSSH2_ERROR_ALLOC);
    }
    return channel;
}

void ShellChannel::StartShell()
{
    const int started = m_runner.Run(
        [&]
        {
            return libssh2_channel_process_startup(m_channel.get(), kShellRequest, sizeof(kShellRequest) - 1,
                                                   nullptr, 0);
        });
    if (started == LIBSSH2_ERROR_TIMEOUT)
    {
        throw XTestTimeout("Starting the remote shell timed out.");
    }
    if (started < 0)
    {
        throw XLibssh2Error("Commands could not be executed.", started);
    }
}

void ShellChannel::SendCommands(const std::string& commands)
{
    size_t written = 0;
    // Partial writes advance `written`; 50000 bytes may go as 32768, then 17232.
    while (written < commands.size())
    {
        const ssize_t result = m_runner.Run(
            [&]
            {
                return libssh2_channel_write_ex(m_channel.get(), 0, commands.data() + written,
                                                commands.size() - written);
            });
        // The runner's timeout is told apart from libssh2's own errors, which are all negative.
        if (result == LIBSSH2_ERROR_TIMEOUT)
        {
            throw XTestTimeout("Writing commands to the remote shell timed out.");
        }
        if (result < 0)
        {
            throw XLibssh2Error("Commands could not be executed.", static_cast<int>(result));
        }
        written += static_cast<size_t>(result);
    }
}

void ShellChannel::EndInput()
{
    const int eofSent = m_runner.Run([&] { return libssh2_channel_send_eof(m_channel.get()); });
    if (eofSent == LIBSSH2_ERROR_TIMEOUT)
    {
        throw XTestTimeout("Sending the end of input to the remote shell timed out.");
    }
    if (eofSent < 0)
    {
        throw XLibssh2Error("Could not send EOF on the channel.", eofSent);
    }
}

ShellOutput ShellChannel::ReadUntilClosed(uint64_t maxBytes)
{
    // Reserved address space costs nothing until written, and spares the copies of a growing buffer.
    m_output.standardOutput.reserve(
        static_cast<size_t>(std::min<uint64_t>(maxBytes, kLargestOutputReservation)));
    // libssh2 may already hold data it read while the commands were written, so each round reads first and
    // waits on the socket only when nothing was there.
    while (m_output.standardOutput.size() < maxBytes && !libssh2_channel_eof(m_channel.get()) &&
           !m_deadline.IsExpired())
    {
        // Both streams are read in every round so that neither stream's pending data holds up the
        // other.
        const bool gotOutput = ReadStandardOutput(maxBytes);
        const bool gotErrorOutput = DrainStandardError();
        // Waiting happens only when nothing arrived and more is still wanted; otherwise the loop
        // condition is checked again at once.
        if (!gotOutput && !gotErrorOutput && m_output.standardOutput.size() < maxBytes &&
            !libssh2_channel_eof(m_channel.get()))
        {
            WaitForServerData();
        }
    }
    // Reaching the limit before EOF skips the close, so the exit status may still be 0.
    if (libssh2_channel_eof(m_channel.get()) && !m_deadline.IsExpired())
    {
        WaitForClose();
    }
    // 0 when the server has sent no exit status.
    m_output.exitStatus = libssh2_channel_get_exit_status(m_channel.get());
    // Resets m_output, so a second call starts empty.
    return std::exchange(m_output, {});
}

bool ShellChannel::ReadStandardOutput(uint64_t maxBytes)
{
    std::string& output = m_output.standardOutput;
    bool gotOutput = false;
    // With a 4096-byte buffer, a limit of 10000 and 8000 bytes held, the next read asks for 2000.
    while (output.size() < maxBytes)
    {
        // Never more than the maximum: what lies beyond it is left unread.
        const size_t wanted =
            static_cast<size_t>(std::min<uint64_t>(m_buffer.size(), maxBytes - output.size()));
        const ssize_t received = libssh2_channel_read_ex(m_channel.get(), 0, m_buffer.data(), wanted);
        // Nothing more for now; end of file is checked by the caller.
        if (received == LIBSSH2_ERROR_EAGAIN || received == 0)
        {
            break;
        }
        if (received < 0)
        {
            throw XLibssh2Error("Error while reading data returned by SSH server on stdout.",
                                static_cast<int>(received));
        }
        output.append(m_buffer.data(), static_cast<size_t>(received));
        gotOutput = true;
        // Checked only after data arrived, so a quiet stream returns to the caller's loop, which
        // checks the deadline itself.
        if (m_deadline.IsExpired())
        {
            throw XTestTimeout("Reading stdout stopped due to timeout.");
        }
    }
    return gotOutput;
}

bool ShellChannel::DrainStandardError()
{
    bool drained = false;
    while (true)
    {
        if (m_deadline.IsExpired())
        {
            throw XTestTimeout("Reading stderr stopped due to timeout.");
        }
        // Reads whole buffers without a limit: stderr is counted, never kept.
        const ssize_t received = libssh2_channel_read_ex(m_channel.get(), SSH_EXTENDED_DATA_STDERR,
                                                         m_buffer.data(), m_buffer.size());
        if (received == LIBSSH2_ERROR_EAGAIN || received == 0)
        {
            return drained;
        }
        if (received < 0)
        {
            throw XLibssh2Error("Error while reading data returned by SSH server on stderr.",
                                static_cast<int>(received));
        }
        // Stderr bytes are only counted; their contents are dropped.
        m_output.standardErrorBytes += static_cast<uint64_t>(received);
        drained = true;
    }
}

void ShellChannel::WaitForServerData()
{
    // Ready falls through to the pending-error check below.
    switch (m_runner.WaitForSocket())
    {
        case DescriptorWaitResult::Ready:
            break;
        case DescriptorWaitResult::Expired:
            throw XTestTimeout("Reading data from the remote shell timed out.");
        case DescriptorWaitResult::Failed:
            throw XLibssh2Error(kWaitFailure, LIBSSH2_ERROR_SOCKET_SEND);
    }
    // An error the connection holds would otherwise show only in the next read, as that read's failure.
    if (QelLibrary::Networking::PendingSocketError(m_socket) != 0)
    {
        // A failed connection is reported as LIBSSH2_ERROR_SOCKET_DISCONNECT.
        throw XLibssh2Error(kWaitFailure, LIBSSH2_ERROR_SOCKET_DISCONNECT);
    }
}

void ShellChannel::WaitForClose()
{
    // The exit status may travel after the end of the output; it has surely arrived once the server closed
    // the channel, which it does right after the shell has ended.
    while (libssh2_channel_close(m_channel.get()) == LIBSSH2_ERROR_EAGAIN)
    {
        // Each "would block" waits for the server; an expired deadline throws from there and ends
        // the loop.
        WaitForServerData();
    }
}
}  // namespace Ssh::Libssh2
