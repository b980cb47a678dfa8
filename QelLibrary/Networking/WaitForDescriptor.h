#pragma once

#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::Networking
{
enum class DescriptorWaitResult
{
    Ready,
    Expired,
    // poll itself failed; errno tells why.
    Failed,
};

// Waits until `descriptor` (a socket, a pipe, standard input) reports one of the poll `events` (or an error
// or hang-up, which the next call on it will find), but never past the deadline and never returning Expired
// before it. On Ready, `reported` (when given) receives the events poll reported.
DescriptorWaitResult WaitForDescriptor(int descriptor, short events, const QelDomain::Deadline& deadline,
                                       short* reported = nullptr);
}  // namespace QelLibrary::Networking
