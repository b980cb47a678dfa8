#pragma once

#include <libssh2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QelLibrary/QelDomain/Deadline.h"
#include "Ssh/Libssh2/Libssh2Deleter.h"
#include "Ssh/Libssh2/SessionStepRunner.h"

namespace Ssh::Libssh2
{
// What a shell left on its channel: its standard output up to the byte limit (the count of standard-output
// bytes is its size), the number of standard-error bytes, and its exit status (0 while none has arrived).
struct ShellOutput
{
    std::string standardOutput;
    uint64_t standardErrorBytes = 0;
    int exitStatus = 0;
};

// One session channel running the user's login shell without a terminal, on a non-blocking session: opened
// with the shell started, fed the commands on its standard input, then read until the server closes it, the
// byte limit is reached or the deadline passes. Standard output is kept up to the limit; standard error is
// only counted, drained whole so that it never holds up the end of the channel. A failing libssh2 call throws
// XLibssh2Error; the deadline passing inside a step throws XTestTimeout.
class ShellChannel
{
public:
    ShellChannel(LIBSSH2_SESSION* session, libssh2_socket_t socket,
                 const QelLibrary::QelDomain::Deadline& deadline);

    // Sends all of `commands`: one write takes at most one packet's worth.
    void SendCommands(const std::string& commands);
    void EndInput();
    // Returns what has arrived also when the deadline passes between two reads; the caller tells that from
    // the deadline. What lies beyond the limit is left unread.
    ShellOutput ReadUntilClosed(uint64_t maxBytes);

private:
    Libssh2ChannelPtr Open();
    void StartShell();
    bool ReadStandardOutput(uint64_t maxBytes);
    bool DrainStandardError();
    void WaitForServerData();
    void WaitForClose();

    LIBSSH2_SESSION* m_session;
    libssh2_socket_t m_socket;
    QelLibrary::QelDomain::Deadline m_deadline;
    SessionStepRunner m_runner;
    Libssh2ChannelPtr m_channel;
    std::vector<char> m_buffer;
    ShellOutput m_output;
};
}  // namespace Ssh::Libssh2
