/*
 * Checks LinuxNetworkingWrapper: getaddrinfo lookups under a Deadline, rendering and parsing of IP
 * addresses, and telling literals apart by family. Lookups that would reach a name server run in a
 * forked child. That child gets a private mount namespace with /etc/resolv.conf bound to a file
 * naming a loopback server, so the machine's resolver is never asked. A test that cannot get this
 * isolation is skipped, and a child that loses it exits before looking anything up. Results come
 * back as exit codes and as text on stderr, which EXPECT_EXIT matches.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelDomain/XTestTimeout.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::Networking::LinuxNetworkingWrapper;
using QelLibrary::Networking::SocketType;
using QelLibrary::Networking::XNameResolutionError;
using TestSupport::ThrowsWithMessage;

namespace
{
QelLibrary::QelDomain::Deadline NoTimeLimit()
{
    return QelLibrary::QelDomain::Deadline::FromTestTimeout(0);
}

// One shared const wrapper, so every method used here is callable on a const object.
const LinuxNetworkingWrapper Wrapper;

// Any family other than AF_INET is read as IPv6.
uint16_t PortOf(const addrinfo& node)
{
    if (node.ai_family == AF_INET)
    {
        return ntohs(reinterpret_cast<const sockaddr_in*>(node.ai_addr)->sin_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in6*>(node.ai_addr)->sin6_port);
}

// Makes this process's resolver a loopback address where nothing answers, in a private mount namespace so
// that nothing outside the process sees it.
bool IsolateResolver(const std::string& options = "timeout:1 attempts:1")
{
    // mkstemp replaces the six X's in place, so the array must be writable.
    char path[] = "/tmp/qel-resolv-XXXXXX";
    const int file = ::mkstemp(path);
    const std::string config = "nameserver 127.77.0.53\noptions " + options + "\n";
    // Each step runs only if the one before succeeded. Making "/" recursively private keeps the
    // bind mount in this namespace. unshare and mount need privilege, which is why this can fail.
    const bool isolated =
        file >= 0 && ::write(file, config.data(), config.size()) == ssize_t(config.size()) &&
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    // The file is unlinked whether isolation worked or not. A bind mount still shows the file's
    // content after its name is gone.
    if (file >= 0)
    {
        ::close(file);
        ::unlink(path);
    }
    return isolated;
}

bool CanIsolateResolver()
{
    // The probe runs in a child, so the real test process keeps its own mounts. A fork failure
    // gives -1 and makes the answer false.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::_exit(IsolateResolver() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Looks `name` up with the isolated resolver and exits 0 when the failure is reported as expected. When the
// isolation fails it exits before any lookup, so the machine's own resolver is never asked.
[[noreturn]] void LookUpWithSilentResolver(const std::string& name)
{
    // Exit code 2 is isolation failure, 3 is a wrong message and 4 is no error. _exit leaves
    // without running the parent's test teardown.
    if (!IsolateResolver())
    {
        std::fprintf(stderr, "isolation failed\n");
        ::_exit(2);
    }
    try
    {
        Wrapper.GetAddressInfo(name, "21", AddressFamilyEnum::Unspecified, SocketType::Stream, AI_ADDRCONFIG,
                               NoTimeLimit());
    }
    catch (const XNameResolutionError& error)
    {
        const std::string message = error.what();
        const std::string prefix = "Failed to resolve hostname: " + name + ". getaddrinfo() returned: ";
        std::fprintf(stderr, "%s\n", message.c_str());
        ::_exit(message.rfind(prefix, 0) == 0 && message.size() > prefix.size() ? 0 : 3);
    }
    ::_exit(4);
}
}  // namespace

TEST(LinuxNetworkingWrapperTest, ResolvesLiteralsWithTheServiceAsPort)
{
    // Numeric host and service: 2121 becomes the port in network order. Only one node comes back
    // because the socket type is fixed.
    auto list = Wrapper.GetAddressInfo("127.0.0.1", "2121", AddressFamilyEnum::Ipv4, SocketType::Stream,
                                       AI_NUMERICHOST | AI_NUMERICSERV, NoTimeLimit());
    const addrinfo* node = list.GetCurrentNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ai_family, AF_INET);
    EXPECT_EQ(node->ai_socktype, SOCK_STREAM);
    EXPECT_EQ(PortOf(*node), 2121);
    EXPECT_EQ(Wrapper.AddressAsString(node), "127.0.0.1");
    EXPECT_EQ(list.Next(), nullptr);

    // An empty service gives port 0.
    auto unnamed = Wrapper.GetAddressInfo("::1", "", AddressFamilyEnum::Unspecified, SocketType::Datagram,
                                          AI_NUMERICHOST, NoTimeLimit());
    ASSERT_NE(unnamed.GetCurrentNode(), nullptr);
    EXPECT_EQ(unnamed.GetCurrentNode()->ai_socktype, SOCK_DGRAM);
    EXPECT_EQ(PortOf(*unnamed.GetCurrentNode()), 0);
    EXPECT_EQ(Wrapper.AddressAsString(unnamed.GetCurrentNode()), "::1");
}

TEST(LinuxNetworkingWrapperTest, ReportsAFailedLookupWithTheResolverText)
{
    // The numeric-host flag keeps the name service out of it.
    EXPECT_TRUE(ThrowsWithMessage<XNameResolutionError>(
        []
        {
            // With AI_NUMERICHOST a name is not an address, so getaddrinfo reports EAI_NONAME
            // without asking anyone.
            Wrapper.GetAddressInfo("no.such.host", "", AddressFamilyEnum::Unspecified, SocketType::Stream,
                                   AI_NUMERICHOST, NoTimeLimit());
        },
        std::string("Failed to resolve hostname: no.such.host. getaddrinfo() returned: ") +
            ::gai_strerror(EAI_NONAME)));
    EXPECT_TRUE(ThrowsWithMessage<XNameResolutionError>(
        []
        {
            // An IPv6 literal asked for as IPv4 is expected to report EAI_ADDRFAMILY.
            Wrapper.GetAddressInfo("::1", "", AddressFamilyEnum::Ipv4, SocketType::Stream, AI_NUMERICHOST,
                                   NoTimeLimit());
        },
        std::string("Failed to resolve hostname: ::1. getaddrinfo() returned: ") +
            ::gai_strerror(EAI_ADDRFAMILY)));
}

TEST(LinuxNetworkingWrapperTest, ReportsANameTheResolverCannotAnswer)
{
    if (!CanIsolateResolver())
    {
        GTEST_SKIP() << "cannot isolate the resolver here; the machine's name service must not be asked";
    }
    // The threadsafe style re-runs the test binary for the child instead of forking the current
    // process with its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Nothing listens on the configured server, and the options are "timeout:1 attempts:1", so the
    // lookup fails quickly with resolver text.
    EXPECT_EXIT(LookUpWithSilentResolver("unresolvable.invalid"), testing::ExitedWithCode(0),
                "Failed to resolve hostname: unresolvable");
}

// A resolver that would wait 10 s for each of three attempts: the deadline, not the resolver, ends the
// lookup.
[[noreturn]] void LookUpWithinDeadline(std::chrono::milliseconds budget)
{
    // Worst case for the resolver alone is 3 attempts of 10 s each, about 30 s.
    if (!IsolateResolver("timeout:10 attempts:3"))
    {
        ::_exit(2);
    }
    // A name server that takes the queries and never answers (without it the query is refused at once).
    const int mute = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    ::inet_pton(AF_INET, "127.77.0.53", &address.sin_addr);
    // Binding port 53 needs privilege, and failing to bind exits with 5.
    if (mute < 0 || ::bind(mute, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        std::fprintf(stderr, "cannot listen on 127.77.0.53:53\n");
        ::_exit(5);
    }
    const auto start = std::chrono::steady_clock::now();
    try
    {
        Wrapper.GetAddressInfo("silent.qel.test", "21", AddressFamilyEnum::Unspecified, SocketType::Stream,
                               AI_ADDRCONFIG, QelLibrary::QelDomain::Deadline::After(budget));
    }
    catch (const QelLibrary::XTestTimeout& error)
    {
        const auto took = std::chrono::steady_clock::now() - start;
        std::fprintf(stderr, "%s\n", error.what());
        // Not before the budget, and well before the resolver's own time-out.
        ::_exit(took >= budget && took < budget + std::chrono::seconds(1) ? 0 : 3);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
    }
    ::_exit(4);
}

TEST(LinuxNetworkingWrapperTest, ALookupThatOutlivesTheDeadlineIsAbandonedAtIt)
{
    if (!CanIsolateResolver())
    {
        GTEST_SKIP() << "cannot isolate the resolver here; the machine's name service must not be asked";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LookUpWithinDeadline(std::chrono::milliseconds(300)), testing::ExitedWithCode(0),
                "Name resolution of silent.qel.test did not finish within the test timeout.");
}

TEST(LinuxNetworkingWrapperTest, RendersOnlyInternetAddresses)
{
    // A null node and a null ai_addr give the same message.
    const std::string nullMessage = "Cannot represent address as string, addrinfo or ai_addr is null.";
    EXPECT_TRUE(
        ThrowsWithMessage<XBrokenInvariantsError>([] { Wrapper.AddressAsString(nullptr); }, nullMessage));
    addrinfo withoutAddress{};
    withoutAddress.ai_family = AF_INET;
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>([&] { Wrapper.AddressAsString(&withoutAddress); },
                                                          nullMessage));
    sockaddr_storage storage{};
    addrinfo local{};
    local.ai_family = AF_UNIX;
    local.ai_addr = reinterpret_cast<sockaddr*>(&storage);
    // A real address of a non-internet family is refused, and the message gives the family's
    // number.
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>([&] { Wrapper.AddressAsString(&local); },
                                                          "Unsupported address family: 1"));
}

TEST(LinuxNetworkingWrapperTest, ConvertsTextToAddressesOfTheGivenFamily)
{
    sockaddr_storage out;
    // The buffer is filled with 0xAB first, so the zero port checked below shows the conversion
    // clears the fields it does not set.
    std::memset(&out, 0xAB, sizeof(out));
    Wrapper.IpStringToAddress("192.0.2.7", AddressFamilyEnum::Ipv4, out);
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(out);
    EXPECT_EQ(ipv4.sin_family, AF_INET);
    EXPECT_EQ(ipv4.sin_port, 0);
    EXPECT_EQ(ntohl(ipv4.sin_addr.s_addr), 0xC0000207u);

    Wrapper.IpStringToAddress("::1", AddressFamilyEnum::Ipv6, out);
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(out);
    EXPECT_EQ(ipv6.sin6_family, AF_INET6);
    EXPECT_EQ(ipv6.sin6_port, 0);
    EXPECT_TRUE(IN6_IS_ADDR_LOOPBACK(&ipv6.sin6_addr));

    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { Wrapper.IpStringToAddress("", AddressFamilyEnum::Ipv4, out); },
        "Cannot convert empty string to address."));
    // Unspecified gives no family to parse into, and the message shows its value 0.
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { Wrapper.IpStringToAddress("::1", AddressFamilyEnum::Unspecified, out); },
        "Cannot convert string to address, unsupported address family : 0"));
    // The message ends with errno. inet_pton refusing the text does not set errno here, so errno
    // is cleared first to make the text fixed.
    errno = 0;
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [&] { Wrapper.IpStringToAddress("::1", AddressFamilyEnum::Ipv4, out); },
        "Cannot convert string to address, ::inet_pton failed. 0"));
}

TEST(LinuxNetworkingWrapperTest, TellsLiteralsByFamily)
{
    // A mapped IPv4 address counts as IPv6, and "fe80::1:21" is a whole IPv6 address, not a host
    // and port. Brackets, three dotted parts, names and the empty string are not literals.
    const std::vector<std::pair<std::string, AddressFamilyEnum>> cases = {
        {"1.2.3.4", AddressFamilyEnum::Ipv4},          {"::1", AddressFamilyEnum::Ipv6},
        {"fe80::1:21", AddressFamilyEnum::Ipv6},       {"::ffff:1.2.3.4", AddressFamilyEnum::Ipv6},
        {"localhost", AddressFamilyEnum::Unspecified}, {"[::1]", AddressFamilyEnum::Unspecified},
        {"1.2.3", AddressFamilyEnum::Unspecified},     {"", AddressFamilyEnum::Unspecified},
    };
    for (const auto& [text, family] : cases)
    {
        EXPECT_EQ(Wrapper.GetAddressType(text), family) << text;
        // IsValidIpAddress must agree with GetAddressType: true exactly when a family is found.
        EXPECT_EQ(Wrapper.IsValidIpAddress(text), family != AddressFamilyEnum::Unspecified) << text;
    }
}
