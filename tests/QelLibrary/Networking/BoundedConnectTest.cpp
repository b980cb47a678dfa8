/*
 * Checks BoundedConnect, which connects a given socket to an address within a Deadline. It reports
 * an outcome of Connected, Failed or TimedOut, together with an errno value. Listener binds a
 * loopback TCP socket on a port the system picks and never accepts, and Client owns one
 * unconnected TCP socket. Connections still complete while the listener's queue has room, which
 * the time-out test relies on.
 */
#include "QelLibrary/Networking/BoundedConnect.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

using QelLibrary::Networking::BoundedConnect;
using QelLibrary::QelDomain::Deadline;
using namespace std::chrono_literals;
using QelLibrary::Networking::BoundedConnectResult;

namespace
{
// A loopback listener on a port of the system's choosing; never accepts.
struct Listener
{
    // Port 0 is left in the address so bind picks a free port, and getsockname then writes the
    // real port back into it. A failed step only records a failure, so the test carries on.
    explicit Listener(int backlog)
    {
        descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(descriptor, Address(), length) != 0 || ::listen(descriptor, backlog) != 0 ||
            ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            ADD_FAILURE() << "cannot listen on loopback";
        }
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener() { ::close(descriptor); }
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address); }

    int descriptor = -1;
    sockaddr_in address{};
};

struct Client
{
    Client() : descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() { ::close(descriptor); }
    int descriptor;
};
}  // namespace

TEST(BoundedConnectTest, ConnectsOrReportsTheRefusal)
{
    // The kernel completes the handshake into the backlog without an accept, so the connect
    // succeeds.
    Listener listener(4);
    Client client;
    const BoundedConnectResult connected = BoundedConnect(client.descriptor, listener.Address(),
                                                          sizeof(listener.address), Deadline::After(2000ms));
    EXPECT_EQ(connected.outcome, BoundedConnectResult::Outcome::Connected);

    // The address is copied before closing, so the port is still known with nothing listening on
    // it. Setting -1 stops the destructor from closing the number a second time.
    sockaddr_in closed = listener.address;
    ::close(listener.descriptor);
    listener.descriptor = -1;
    Client refused;
    const BoundedConnectResult attempt =
        BoundedConnect(refused.descriptor, reinterpret_cast<const sockaddr*>(&closed), sizeof(closed),
                       Deadline::After(2000ms));
    EXPECT_EQ(attempt.outcome, BoundedConnectResult::Outcome::Failed);
    EXPECT_EQ(attempt.error, ECONNREFUSED);
}

// A listener whose queue is full drops further handshakes: the wait ends at the bound, as a time-out.
TEST(BoundedConnectTest, HandshakeThatNeverCompletesEndsAtTheBound)
{
    // Even a backlog of 0 may admit a few connections, so clients connect one after another until
    // one does not complete. If all four connect, last stays Connected and the checks below fail.
    Listener listener(0);
    std::vector<Client> queued(4);
    BoundedConnectResult last;
    for (Client& client : queued)
    {
        last = BoundedConnect(client.descriptor, listener.Address(), sizeof(listener.address),
                              Deadline::After(300ms));
        if (last.outcome != BoundedConnectResult::Outcome::Connected)
        {
            break;
        }
    }
    EXPECT_EQ(last.outcome, BoundedConnectResult::Outcome::TimedOut);
    EXPECT_EQ(last.error, ETIMEDOUT);
}
