#pragma once

#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::Networking
{
enum class SocketWaitResult
{
    Ready,
    Expired,
    // poll itself failed; errno tells why.
    Failed,
};

// Waits until `descriptor` reports one of the poll `events` (or an error or hang-up, which the next call on
// it will find), but never past the deadline and never returning Expired before it.
SocketWaitResult WaitForSocket(int descriptor, short events, const QelDomain::Deadline& deadline);
}  // namespace QelLibrary::Networking
