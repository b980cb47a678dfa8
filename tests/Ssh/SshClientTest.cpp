/*
 * Drives SshClient against real loopback sockets and a resolver that can be told to fail, then
 * checks which error key, details and phase durations each failure leaves in the results. A
 * LoopbackPeer plays the server in one of four ways: it refuses, accepts without speaking, answers
 * with one banner line, or holds a full listen queue. The fixture builds the client from a shared
 * networking wrapper, a ScriptedResolution and a SilentLogger. Each test calls Connect or a later
 * phase, catches the expected exception type, then takes the result with GetResults. Results can
 * be taken once, since a second GetResults returns nothing, so a test that connects several times
 * builds its own client each time.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "QelLibrary/Networking/BoundedConnect.h"
#include "QelLibrary/Networking/Ipv6ToIpv4FallbackDnsResolutionStrategy.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "Ssh/SshClient.h"
#include "Ssh/SshTestErrorKeys.h"
#include "Ssh/SshTestResultFactory.h"
#include "Ssh/XLibssh2Error.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::Networking::AddressInfoList;
using QelLibrary::QelDomain::Deadline;
using QelLibrary::QelLogger::LogLevelEnum;
using Ssh::SshClient;
using Ssh::SshTestErrorKeys;
using Ssh::XLibssh2Error;
using Ssh::XSshClientError;
using TestSupport::ThrowsWithMessage;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;

namespace
{
// Keeps each message in lines instead of writing it anywhere; it reports Debug as the cutoff, and
// the remaining setters do nothing.
class SilentLogger : public QelLibrary::QelLogger::ILogger
{
public:
    void WriteLog(LogLevelEnum, std::string_view message) override { lines.emplace_back(message); }
    void WriteSanitizedLog(LogLevelEnum, std::string_view message) override { lines.emplace_back(message); }
    void SetSanitizationHints(const std::unordered_set<std::string>&) override {}
    void SetLogLevelCutoff(LogLevelEnum) override {}
    LogLevelEnum GetLogLevelCutoff() const override { return LogLevelEnum::Debug; }
    void SetLoggerId(std::string_view) override {}
    const std::string& GetLoggerId() const override { return m_id; }

    // Filled by both write methods, sanitized or not, in the order the messages arrive.
    std::vector<std::string> lines;

private:
    // Never set, because SetLoggerId ignores its argument, so GetLoggerId returns an empty id.
    std::string m_id;
};

// Resolves through the real strategy, or fails like an unknown name.
class ScriptedResolution : public QelLibrary::Networking::IDnsResolutionStrategy
{
public:
    explicit ScriptedResolution(std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> wrapper)
        : m_real(std::move(wrapper))
    {
    }

    AddressInfoList Resolve(const std::string& hostname, const std::string& service, AddressFamilyEnum family,
                            const QelLibrary::QelDomain::Deadline& deadline) override
    {
        // Passes SocketType::Stream so that both overloads go through the same failure check
        // below.
        return Resolve(hostname, service, family, QelLibrary::Networking::SocketType::Stream, deadline);
    }
    AddressInfoList Resolve(const std::string& hostname, const std::string& service, AddressFamilyEnum family,
                            QelLibrary::Networking::SocketType type,
                            const QelLibrary::QelDomain::Deadline& deadline) override
    {
        // An empty failure passes the call through; any other text is thrown as the resolution
        // error's message, which the client tests expect to find unchanged in the results.
        if (!failure.empty())
        {
            throw QelLibrary::Networking::XNameResolutionError(failure);
        }
        return m_real.Resolve(hostname, service, family, type, deadline);
    }

    // Set by a test before Connect; it then applies to every later resolution done through this
    // object.
    std::string failure;

private:
    QelLibrary::Networking::Ipv6ToIpv4FallbackDnsResolutionStrategy m_real;
};

// A loopback TCP endpoint playing a broken server.
class LoopbackPeer
{
public:
    enum class Behaviour
    {
        Closed,           // nothing listens on the port
        Silent,           // the connection is accepted by the kernel, never a byte comes
        BannerThenClose,  // an identification line, then the connection ends
        QueueFull         // the listener's queue is full: a new connection never completes
    };

    explicit LoopbackPeer(Behaviour behaviour)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Value-initialised, so sin_port is 0: bind lets the kernel pick a free port, and
        // getsockname writes that port back into address.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // QueueFull gets a backlog of 0 so that FillQueue needs only a few connections to fill the
        // queue; the other kinds get a backlog of 4.
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::listen(m_listener, behaviour == Behaviour::QueueFull ? 0 : 4) != 0)
        {
            throw std::runtime_error("cannot listen on loopback");
        }
        m_port = ntohs(address.sin_port);
        // The queue is filled before any client connects, so the client's later attempt is the one
        // that stalls.
        if (behaviour == Behaviour::QueueFull)
        {
            FillQueue(address);
        }
        // Closed keeps the port number learnt above but drops the listener, so a later connect to
        // that port is refused.
        if (behaviour == Behaviour::Closed)
        {
            ::close(m_listener);
            m_listener = -1;
        }
        else if (behaviour == Behaviour::BannerThenClose)
        {
            // The thread serves exactly one connection; Silent starts no thread, so its
            // connections wait in the kernel's queue, are never accepted and never receive a byte.
            m_thread = std::thread(
                [this]
                {
                    const int connection = ::accept(m_listener, nullptr, nullptr);
                    // Answers once the client's identification line is in, as a server would.
                    char byte = 0;
                    // Reads one byte at a time so it stops right after the client's newline
                    // without consuming anything past it; a closed or failed connection also ends
                    // the loop.
                    while (byte != '\n' && ::recv(connection, &byte, 1, 0) == 1)
                    {
                    }
                    const char banner[] = "SSH-2.0-LoopbackPeer\r\n";
                    // Subtracting one leaves out the array's terminating NUL, so only the CR LF
                    // terminated line is sent; the peer closes right afterwards.
                    [[maybe_unused]] const ssize_t sent = ::send(connection, banner, sizeof(banner) - 1, 0);
                    ::close(connection);
                });
        }
    }

    ~LoopbackPeer()
    {
        // Joins before closing the listener because the thread's accept uses m_listener; the join
        // waits until a client has connected and the banner has been sent.
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        // Also closes the socket whose connect did not complete in FillQueue.
        for (const int queued : m_queued)
        {
            ::close(queued);
        }
        if (m_listener >= 0)
        {
            ::close(m_listener);
        }
    }

    uint16_t Port() const { return m_port; }

private:
    // Connects until a handshake no longer completes: the kernel then drops further connection requests.
    void FillQueue(const sockaddr_in& address)
    {
        // At most 8 connections, each allowed 200 ms, so filling gives up after roughly 1.6 s.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            m_queued.push_back(::socket(AF_INET, SOCK_STREAM, 0));
            const auto outcome = QelLibrary::Networking::BoundedConnect(
                                     m_queued.back(), reinterpret_cast<const sockaddr*>(&address),
                                     sizeof(address), Deadline::After(std::chrono::milliseconds(200)))
                                     .outcome;
            // The first connect that does not end as Connected shows the queue is full; its socket
            // stays in m_queued too and is closed by the destructor.
            if (outcome != QelLibrary::Networking::BoundedConnectResult::Outcome::Connected)
            {
                return;
            }
        }
        // Eight completed connections mean the queue never filled, so the peer cannot play
        // QueueFull.
        throw std::runtime_error("the listener's queue does not fill");
    }

    // Client sockets opened by FillQueue, kept open until destruction so the queue stays full for
    // the whole test.
    std::vector<int> m_queued;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

class SshClientTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: m_wrapper exists before m_resolution uses it, and
    // m_logger before m_client. Reordering the fields would pass uninitialised pointers to these
    // constructors.
    SshClientTest()
        : m_resolution(std::make_shared<ScriptedResolution>(m_wrapper)),
          m_client(m_resolution, m_wrapper, std::make_shared<Ssh::SshTestResultFactory>(), m_logger)
    {
    }

    // Connect must fail with an exception of type X; the result is taken from the client.
    template <typename X>
    std::unique_ptr<Ssh::SshTestResult> ConnectExpectingFailure(uint16_t port,
                                                                std::chrono::milliseconds budget,
                                                                std::string& message)
    {
        // Only an exception of type X is caught, and any other type ends the test with an error.
        // If Connect returns normally, a failure is recorded and the results are still returned.
        try
        {
            m_client.Connect("127.0.0.1", port, AddressFamilyEnum::Ipv4, Deadline::After(budget));
            ADD_FAILURE() << "Connect succeeded";
        }
        catch (const X& error)
        {
            message = error.what();
        }
        // Called after the try block so the returned result holds whatever the failed Connect
        // recorded.
        return m_client.GetResults();
    }

    std::shared_ptr<QelLibrary::Networking::ILinuxNetworkingWrapper> m_wrapper =
        std::make_shared<QelLibrary::Networking::LinuxNetworkingWrapper>();
    std::shared_ptr<ScriptedResolution> m_resolution;
    std::shared_ptr<SilentLogger> m_logger = std::make_shared<SilentLogger>();
    SshClient m_client;
};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix
    // without scanning the whole text.
    return text.rfind(prefix, 0) == 0;
}
}  // namespace

// A refused connection and one cut by the deadline: both end the connect phase, which is timed, and name the
// address that was tried.
TEST_F(SshClientTest, TcpConnectionFailuresEndTheConnectPhase)
{
    struct Case
    {
        const char* name;
        LoopbackPeer::Behaviour behaviour;
        std::chrono::milliseconds budget;
        std::string errorKey;
        std::string detailsStart;
        std::string messagePrefix;
    };
    // The refused case fails at once, so 5 s is plenty; the stalled case gets 300 ms so that the
    // deadline, not the kernel, ends the attempt.
    const Case cases[] = {
        {"refused", LoopbackPeer::Behaviour::Closed, std::chrono::seconds(5),
         CommonTestErrors::UnknownConnectFailureError,
         "Connection to 127.0.0.1 failed. Reason: Connection failed: Connection refused",
         "SshClient TCP connection error - "},
        {"never completes", LoopbackPeer::Behaviour::QueueFull, std::chrono::milliseconds(300),
         CommonTestErrors::TooMuchTimeError,
         "A timeout occurred. Reason: Connection could not be created within ",
         "SshClient connect timeout - "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoopbackPeer peer(c.behaviour);
        // Builds a new client for each case because GetResults hands over a client's results only
        // once.
        SshClient client(m_resolution, m_wrapper, std::make_shared<Ssh::SshTestResultFactory>(), m_logger);
        std::string message;
        try
        {
            client.Connect("127.0.0.1", peer.Port(), AddressFamilyEnum::Ipv4, Deadline::After(c.budget));
            ADD_FAILURE() << "Connect succeeded";
        }
        catch (const XSshClientError& error)
        {
            message = error.what();
        }
        const auto result = client.GetResults();
        EXPECT_EQ(result->GetError(), c.errorKey);
        EXPECT_TRUE(StartsWith(result->GetErrorDetails(), c.detailsStart)) << result->GetErrorDetails();
        // The exception message is a fixed prefix for the kind of failure, followed by exactly the
        // recorded details.
        EXPECT_EQ(message, c.messagePrefix + result->GetErrorDetails());
        EXPECT_EQ(result->GetHostName(), "127.0.0.1");
        EXPECT_EQ(result->GetPortNumber(), peer.Port());
        EXPECT_EQ(result->GetHostAddress(), "127.0.0.1");
        // The DNS and connect phases are timed even though the connect failed; the banner exchange
        // never started, so it has no duration.
        EXPECT_TRUE(result->GetDnsDuration());
        EXPECT_TRUE(result->GetConnectDuration());
        EXPECT_FALSE(result->GetBannerExchangeDuration());
    }
}

TEST_F(SshClientTest, ServerThatNeverSendsItsBannerRunsIntoTheHandshakeTimeout)
{
    LoopbackPeer peer(LoopbackPeer::Behaviour::Silent);
    std::string message;
    // Times the whole call to show the wait for the missing banner ends at the 300 ms deadline.
    const auto started = std::chrono::steady_clock::now();
    const auto result =
        ConnectExpectingFailure<XSshClientError>(peer.Port(), std::chrono::milliseconds(300), message);
    const auto waited = std::chrono::steady_clock::now() - started;
    // Never before the deadline, and not held much past it.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(3));
    EXPECT_EQ(result->GetError(), CommonTestErrors::TooMuchTimeError);
    EXPECT_EQ(result->GetErrorDetails(), "A timeout occurred. Reason: SSH handshake timed out.");
    EXPECT_EQ(message, "SshClient connect timeout - A timeout occurred. Reason: SSH handshake timed out.");
    EXPECT_TRUE(result->GetConnectDuration());
    EXPECT_FALSE(result->GetBannerExchangeDuration());
    // No banner arrived, so neither handshake sub-phase has a duration.
    EXPECT_FALSE(result->GetKeyExchangeDuration());
}

TEST_F(SshClientTest, BannerThenCloseIsAHandshakeFailureInTheKeyExchange)
{
    LoopbackPeer peer(LoopbackPeer::Behaviour::BannerThenClose);
    std::string message;
    // A 5 s budget is far more than the peer needs, so the failure comes from the closed
    // connection and not from the deadline.
    const auto result = ConnectExpectingFailure<XLibssh2Error>(peer.Port(), std::chrono::seconds(5), message);
    EXPECT_EQ(result->GetError(), SshTestErrorKeys::HandshakeFailureError);
    // libssh2 errors carry no prefix: the exception message and the recorded details are the same
    // text.
    EXPECT_EQ(result->GetErrorDetails(), message);
    EXPECT_TRUE(StartsWith(message, "Ssh handshake failure. Error : ")) << message;
    EXPECT_TRUE(result->GetBannerExchangeDuration());
    EXPECT_TRUE(result->GetKeyExchangeDuration());
    // The banner arrived and the key exchange began, so both have durations; the service request
    // that would follow never started.
    EXPECT_FALSE(result->GetServiceRequestExchangeDuration());
}

TEST_F(SshClientTest, UnresolvableNameRecordsTheResolverMessage)
{
    // Resolution fails with this text before any socket is opened.
    m_resolution->failure =
        "Failed to resolve hostname: nowhere.qel.test. getaddrinfo() returned: Name or service not known";
    std::string message;
    try
    {
        m_client.Connect("nowhere.qel.test", 22, AddressFamilyEnum::Ipv4,
                         Deadline::After(std::chrono::seconds(5)));
    }
    catch (const XSshClientError& error)
    {
        message = error.what();
    }
    const auto result = m_client.GetResults();
    // The message is the DNS prefix followed by the resolver's text, and the details keep that
    // text unchanged.
    EXPECT_EQ(message, "SshClient DNS error - " + m_resolution->failure);
    EXPECT_EQ(result->GetError(), CommonTestErrors::DnsResolutionError);
    EXPECT_EQ(result->GetErrorDetails(), m_resolution->failure);
    EXPECT_TRUE(result->GetDnsDuration());
    EXPECT_FALSE(result->GetConnectDuration());
    // Nothing was resolved, so no address is recorded and the connect phase has no duration.
    EXPECT_TRUE(result->GetHostAddress().empty());
}

TEST_F(SshClientTest, NameResolutionThatUsesUpTheBudgetIsRecordedAsTooMuchTime)
{
    // The peer only supplies a port; with a zero budget the client never contacts it.
    LoopbackPeer peer(LoopbackPeer::Behaviour::Silent);
    std::string message;
    // An address literal resolves without waiting, even once the deadline has passed.
    const auto result =
        ConnectExpectingFailure<XSshClientError>(peer.Port(), std::chrono::milliseconds(0), message);
    EXPECT_EQ(result->GetError(), CommonTestErrors::TooMuchTimeError);
    EXPECT_EQ(
        result->GetErrorDetails(),
        "A timeout occurred. Reason: Name resolution used up the time budget; the TCP connection was not "
        "attempted.");
    // Name resolution is timed even though it finished after the deadline had already passed.
    EXPECT_TRUE(result->GetDnsDuration());
    EXPECT_FALSE(result->GetConnectDuration());
}

TEST_F(SshClientTest, PhasesRefuseMisuseWithoutRecordingAnything)
{
    // Neither call reaches the network, because both need a session that Connect never built.
    const Deadline deadline = Deadline::After(std::chrono::seconds(1));
    EXPECT_TRUE(ThrowsWithMessage<XLibssh2Error>(
        [&] { m_client.AuthenticateUser("user", "password", deadline); },
        "User cannot be authenticated before creating a session. Error : Bad usage (-39)."));
    EXPECT_TRUE(ThrowsWithMessage<XLibssh2Error>(
        [&] { m_client.ExecuteCommands("true", 10, deadline); },
        "Cannot execute commands before establishing a session. Error : Unable to allocate memory (-6)."));
    // Refused calls leave an empty result behind rather than none at all.
    const auto result = m_client.GetResults();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->GetError().empty());
    EXPECT_TRUE(result->GetHostName().empty());
    // The first GetResults took the results, so a second call returns none.
    EXPECT_FALSE(m_client.GetResults());
}
