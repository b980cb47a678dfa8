#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "QelLibrary/Networking/SocketHandle.h"
#include "QelLibrary/Networking/XConnectError.h"
#include "QelLibrary/Networking/XNetworkError.h"
#include "QelLibrary/Networking/XSocketError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"
#include "TestSupport/AddressInfoChains.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::XInvalidOperationError;
using QelLibrary::Networking::SocketHandle;
using QelLibrary::Networking::SocketType;
using QelLibrary::Networking::XConnectError;
using QelLibrary::Networking::XNetworkError;
using QelLibrary::Networking::XSocketError;
using TestSupport::BuildAddressInfoChain;
using TestSupport::ThrowsWithMessage;

namespace
{
bool IsOpen(int descriptor)
{
    return ::fcntl(descriptor, F_GETFL) != -1;
}

std::string SocketErrorText(int descriptor, const std::string& reason, int error)
{
    return "Socket error(socket: " + std::to_string(descriptor) + "). Reason: " + reason +
           "[errno: " + std::to_string(error) + " - " + std::strerror(error) + "].";
}

// A listening socket on an ephemeral loopback port and a client connected to it.
class LoopbackConnectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ASSERT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(::listen(m_listener, 1), 0);
        ASSERT_EQ(::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_address = address;
    }

    void TearDown() override
    {
        if (m_accepted >= 0)
        {
            ::close(m_accepted);
        }
        ::close(m_listener);
    }

    SocketHandle Connect()
    {
        const auto chain = BuildAddressInfoChain({"127.0.0.1"}, std::to_string(ntohs(m_address.sin_port)));
        SocketHandle client(chain.get());
        EXPECT_EQ(::connect(client.GetSocketDescriptor(), chain->ai_addr, chain->ai_addrlen), 0);
        m_accepted = ::accept(m_listener, nullptr, nullptr);
        EXPECT_GE(m_accepted, 0);
        return client;
    }

    // Reads from the server side; 0 means the client ended its sending direction.
    ssize_t ReadOnServer()
    {
        char byte = 0;
        return ::recv(m_accepted, &byte, 1, 0);
    }

    int m_listener = -1;
    int m_accepted = -1;
    sockaddr_in m_address{};
};
}  // namespace

TEST(SocketHandleTest, AdoptsStreamAndDatagramSocketsAndClosesThemWhenDestroyed)
{
    const int stream = ::socket(AF_INET, SOCK_STREAM, 0);
    const int datagram = ::socket(AF_INET6, SOCK_DGRAM, 0);
    {
        const SocketHandle streamHandle(stream);
        const SocketHandle datagramHandle(datagram);
        EXPECT_EQ(streamHandle.GetSocketDescriptor(), stream);
        EXPECT_EQ(streamHandle.GetSocketType(), SocketType::Stream);
        EXPECT_EQ(datagramHandle.GetSocketType(), SocketType::Datagram);
        EXPECT_TRUE(streamHandle.IsValid());
    }
    EXPECT_FALSE(IsOpen(stream));
    EXPECT_FALSE(IsOpen(datagram));
}

TEST(SocketHandleTest, RefusesDescriptorsThatAreNotSupportedSocketsAndLeavesThemOpen)
{
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [] { SocketHandle(-1); }, "Cannot create socket handle, invalid file descriptor: -1"));

    const int file = ::open("/dev/null", O_RDONLY);
    errno = 0;
    EXPECT_TRUE(ThrowsWithMessage<XSocketError>(
        [&] { SocketHandle{file}; },
        SocketErrorText(file, "Failed to get socket type from descriptor.", ENOTSOCK)));
    EXPECT_TRUE(IsOpen(file));
    ::close(file);
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { SocketHandle{file}; },
        "Cannot create socket handle, invalid file descriptor: " + std::to_string(file)));

    const int raw = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (raw < 0)
    {
        GTEST_SKIP() << "raw sockets need privileges: " << std::strerror(errno);
    }
    try
    {
        SocketHandle{raw};
        ADD_FAILURE() << "a raw socket was adopted";
    }
    catch (const XSocketError& error)
    {
        const std::string prefix =
            "Socket error(socket: " + std::to_string(raw) +
            "). Reason: Cannot create socket from file descriptor. Unsupported socket type: 3[errno: ";
        EXPECT_EQ(std::string(error.what()).rfind(prefix, 0), 0u) << error.what();
    }
    EXPECT_TRUE(IsOpen(raw));
    ::close(raw);
}

TEST(SocketHandleTest, OpensSocketsForResolvedAddressesWithoutLeakingRefusedOnes)
{
    const auto chain = BuildAddressInfoChain({"::1"});
    const SocketHandle handle(chain.get());
    EXPECT_TRUE(handle.IsValid());
    EXPECT_EQ(handle.GetSocketType(), SocketType::Stream);

    EXPECT_TRUE(
        ThrowsWithMessage<XBrokenInvariantsError>([] { SocketHandle(static_cast<const addrinfo*>(nullptr)); },
                                                  "Cannot create socket handle, address info is null."));

    addrinfo unknownFamily = *chain;
    unknownFamily.ai_family = 4242;
    EXPECT_TRUE(
        ThrowsWithMessage<XSocketError>([&] { SocketHandle{&unknownFamily}; },
                                        SocketErrorText(-1, "Failed to create socket.", EAFNOSUPPORT)));

    addrinfo raw = *BuildAddressInfoChain({"127.0.0.1"});
    raw.ai_next = nullptr;
    raw.ai_socktype = SOCK_RAW;
    raw.ai_protocol = IPPROTO_ICMP;
    const int probe = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (probe < 0)
    {
        GTEST_SKIP() << "raw sockets need privileges: " << std::strerror(errno);
    }
    ::close(probe);
    try
    {
        SocketHandle{&raw};
        ADD_FAILURE() << "a raw socket was opened";
    }
    catch (const XSocketError& error)
    {
        EXPECT_NE(
            std::string(error.what())
                .find("Reason: Cannot create socket from address info. Unsupported socket type: 3[errno: "),
            std::string::npos)
            << error.what();
        // The refused socket took the lowest free number; it must be free again.
        EXPECT_FALSE(IsOpen(probe));
    }
}

TEST(SocketHandleTest, MovingTransfersOwnershipAndClosesOnlyWhatIsReplaced)
{
    const int first = ::socket(AF_INET, SOCK_STREAM, 0);
    SocketHandle source(first);
    SocketHandle moved(std::move(source));
    EXPECT_EQ(source.GetSocketDescriptor(), -1);  // NOLINT(bugprone-use-after-move): the moved-from state
    EXPECT_FALSE(source.IsValid());
    EXPECT_EQ(moved.GetSocketDescriptor(), first);
    {
        SocketHandle destroyed(std::move(moved));
    }
    EXPECT_FALSE(IsOpen(first));

    SocketHandle target(::socket(AF_INET, SOCK_STREAM, 0));
    const int replaced = target.GetSocketDescriptor();
    SocketHandle incoming(::socket(AF_INET, SOCK_DGRAM, 0));
    const int kept = incoming.GetSocketDescriptor();
    target = std::move(incoming);
    EXPECT_FALSE(IsOpen(replaced));
    EXPECT_EQ(target.GetSocketDescriptor(), kept);
    EXPECT_EQ(target.GetSocketType(), SocketType::Datagram);
    EXPECT_EQ(incoming.GetSocketDescriptor(), -1);  // NOLINT(bugprone-use-after-move)

    auto& self = target;
    target = std::move(self);
    EXPECT_EQ(target.GetSocketDescriptor(), kept);
    EXPECT_TRUE(target.IsValid());
}

TEST(SocketHandleTest, NeverClosesADescriptorNumberTwice)
{
    SocketHandle closedEarly(::socket(AF_INET, SOCK_STREAM, 0));
    const int number = closedEarly.GetSocketDescriptor();
    closedEarly.Close();
    EXPECT_EQ(closedEarly.GetSocketDescriptor(), -1);
    EXPECT_FALSE(IsOpen(number));

    // The number is handed out again; the emptied handle must not close the new owner's socket.
    const int reused = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(reused, number);
    closedEarly.Close();
    {
        SocketHandle stale(std::move(closedEarly));
    }
    EXPECT_TRUE(IsOpen(reused));
    ::close(reused);
}

TEST(SocketHandleTest, HandleClosedBehindItsBackIsInvalid)
{
    SocketHandle handle(::socket(AF_INET, SOCK_STREAM, 0));
    ::close(handle.GetSocketDescriptor());
    EXPECT_FALSE(handle.IsValid());
    const std::string prefix = "Invalid operation: ";
    EXPECT_TRUE(ThrowsWithMessage<XInvalidOperationError>(
        [&] { handle.GetSocketType(); }, prefix + "Cannot get socket type, invalid file descriptor."));
    EXPECT_TRUE(ThrowsWithMessage<XInvalidOperationError>(
        [&] { handle.MakeNonBlocking(); },
        prefix + "Cannot set socket to non-blocking mode, invalid file descriptor."));
    EXPECT_TRUE(ThrowsWithMessage<XInvalidOperationError>(
        [&] { handle.MakeBlocking(); },
        prefix + "Cannot set socket to blocking mode, invalid file descriptor."));
    EXPECT_TRUE(ThrowsWithMessage<XInvalidOperationError>(
        [&] { handle.ShutdownWrite(); },
        prefix + "Cannot shutdown write on socket, invalid file descriptor."));
    handle.Close();
    EXPECT_EQ(handle.GetSocketDescriptor(), -1);
}

TEST(SocketHandleTest, SwitchesBlockingMode)
{
    const SocketHandle handle(::socket(AF_INET, SOCK_STREAM, 0));
    handle.MakeNonBlocking();
    EXPECT_TRUE(::fcntl(handle.GetSocketDescriptor(), F_GETFL) & O_NONBLOCK);
    handle.MakeBlocking();
    EXPECT_FALSE(::fcntl(handle.GetSocketDescriptor(), F_GETFL) & O_NONBLOCK);
}

TEST(SocketHandleTest, ShutdownWriteNeedsAConnectedStreamSocket)
{
    const SocketHandle datagram(::socket(AF_INET, SOCK_DGRAM, 0));
    EXPECT_TRUE(ThrowsWithMessage<XInvalidOperationError>(
        [&] { datagram.ShutdownWrite(); },
        "Invalid operation: Shutdown write is only valid for stream (TCP) sockets."));

    const SocketHandle unconnected(::socket(AF_INET, SOCK_STREAM, 0));
    EXPECT_TRUE(ThrowsWithMessage<XSocketError>(
        [&] { unconnected.ShutdownWrite(); },
        SocketErrorText(unconnected.GetSocketDescriptor(), "Failed to shutdown write on socket.", ENOTCONN)));
}

TEST_F(LoopbackConnectionTest, ShutdownWriteEndsOnlyTheSendingDirection)
{
    SocketHandle client = Connect();
    client.ShutdownWrite();
    EXPECT_EQ(ReadOnServer(), 0);
    EXPECT_EQ(::send(m_accepted, "x", 1, MSG_NOSIGNAL), 1);
    char byte = 0;
    EXPECT_EQ(::recv(client.GetSocketDescriptor(), &byte, 1, 0), 1);
}

TEST_F(LoopbackConnectionTest, ClosingAConnectedStreamSocketEndsTheConnection)
{
    SocketHandle client = Connect();
    const int descriptor = client.GetSocketDescriptor();
    client.Close();
    EXPECT_FALSE(IsOpen(descriptor));
    EXPECT_EQ(ReadOnServer(), 0);
}

TEST(NetworkErrorTest, MessagesCarryTheirDetailsExactly)
{
    EXPECT_STREQ(XConnectError("192.0.2.1:22", "timeout").what(),
                 "Connection to 192.0.2.1:22 failed. Reason: timeout");

    const XNetworkError plain("text", std::error_code(0, std::system_category()));
    EXPECT_STREQ(plain.what(), "text");
    const XNetworkError withCode("text", std::error_code(ECONNREFUSED, std::system_category()));
    EXPECT_EQ(std::string(withCode.what()), "text [error:" + std::to_string(ECONNREFUSED) +
                                                " - system:" + std::strerror(ECONNREFUSED) + "].");
    EXPECT_EQ(withCode.code().value(), ECONNREFUSED);

    const SocketHandle empty(::socket(AF_INET, SOCK_STREAM, 0));
    errno = EBADF;
    const XSocketError socketError(empty, "Failed to set socket to blocking mode.");
    EXPECT_EQ(std::string(socketError.what()),
              SocketErrorText(empty.GetSocketDescriptor(), "Failed to set socket to blocking mode.", EBADF));
    const std::system_error& asSystemError = socketError;
    EXPECT_EQ(asSystemError.code().value(), 0);
}
