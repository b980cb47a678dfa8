#pragma once

#include <libssh2.h>

#include "QelLibrary/Networking/WaitForDescriptor.h"
#include "QelLibrary/QelDomain/Deadline.h"

namespace Ssh::Libssh2
{
// Takes a non-blocking session through one step (handshake, authentication, channel request, write) until the
// step is done or the deadline has passed. libssh2's own blocking waits count their limit from whole seconds
// and so end up to a second early or late; here every wait is a poll on the session's socket for the
// direction the session is blocked on, bounded by the deadline.
class SessionStepRunner
{
public:
    SessionStepRunner(LIBSSH2_SESSION* session, libssh2_socket_t socket,
                      const QelLibrary::QelDomain::Deadline& deadline);

    // Calls `step` again while it answers "would block", waiting for the socket in between. Returns the
    // step's last result, LIBSSH2_ERROR_TIMEOUT once the deadline has passed, or LIBSSH2_ERROR_SOCKET_SEND
    // when the socket cannot be waited for.
    template <typename Step>
    auto Run(Step step) const -> decltype(step())
    {
        using Result = decltype(step());
        while (true)
        {
            const Result result = step();
            if (result != LIBSSH2_ERROR_EAGAIN)
            {
                return result;
            }
            switch (WaitForSocket())
            {
                case QelLibrary::Networking::DescriptorWaitResult::Ready:
                    break;
                case QelLibrary::Networking::DescriptorWaitResult::Expired:
                    return static_cast<Result>(LIBSSH2_ERROR_TIMEOUT);
                case QelLibrary::Networking::DescriptorWaitResult::Failed:
                    return static_cast<Result>(LIBSSH2_ERROR_SOCKET_SEND);
            }
        }
    }

    // Waits for what the session's last call was blocked on: input, output or both.
    QelLibrary::Networking::DescriptorWaitResult WaitForSocket() const;

private:
    LIBSSH2_SESSION* m_session;
    libssh2_socket_t m_socket;
    QelLibrary::QelDomain::Deadline m_deadline;
};
}  // namespace Ssh::Libssh2
