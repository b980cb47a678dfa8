#include "QelLibrary/Networking/PendingSocketError.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

using QelLibrary::Networking::PendingSocketError;

namespace
{
// Owns a descriptor for the length of a test.
struct Descriptor
{
    explicit Descriptor(int value) : value(value) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (value >= 0)
        {
            ::close(value);
        }
    }
    int value;
};
}  // namespace

// A peer that resets the connection leaves the error on the socket: it is read once, then it is gone.
TEST(PendingSocketErrorTest, ReportsAResetOnceAndAnUnreadableSocketAsItsReason)
{
    const Descriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener.value, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(listener.value, 1), 0);
    ASSERT_EQ(::getsockname(listener.value, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const Descriptor client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::connect(client.value, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(PendingSocketError(client.value), 0);

    const int accepted = ::accept(listener.value, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    const linger abort{1, 0};
    ::setsockopt(accepted, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    ::close(accepted);
    pollfd reset{client.value, POLLIN, 0};
    ASSERT_EQ(::poll(&reset, 1, 5000), 1);
    EXPECT_EQ(PendingSocketError(client.value), ECONNRESET);
    EXPECT_EQ(PendingSocketError(client.value), 0);

    EXPECT_EQ(PendingSocketError(-1), EBADF);
}
