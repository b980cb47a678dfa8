#include <fcntl.h>
#include <gtest/gtest.h>
#include <libssh2.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Ssh/Libssh2/Libssh2Deleter.h"
#include "Ssh/Libssh2/Libssh2Library.h"
#include "Ssh/Libssh2/RunObservedHandshake.h"

namespace
{
struct Notification
{
    std::string phase;
    int status;
};

struct Recorder : Ssh::Libssh2::IHandshakeObserver
{
    std::vector<Notification> notifications;

    void OnBannerReceived(int status) noexcept override { notifications.push_back({"banner", status}); }
    void OnKeyExchanged(int status) noexcept override { notifications.push_back({"key-exchange", status}); }
};

enum class PeerEnd
{
    Close,
    StaySilent,
    RepeatForever,
};

// Plays the server's side of a socket pair: waits for the client's identification line, writes the script,
// then closes, keeps the connection open without a word, or writes the script again and again until the
// client is done.
class ScriptedPeer
{
public:
    ScriptedPeer(std::string script, PeerEnd end) : m_script(std::move(script)), m_end(end)
    {
        int descriptors[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, descriptors) != 0)
        {
            throw std::runtime_error("socketpair failed");
        }
        m_clientSide = descriptors[0];
        m_peerSide = descriptors[1];
        // The handshake waits with poll, never inside a socket call.
        ::fcntl(m_clientSide, F_SETFL, ::fcntl(m_clientSide, F_GETFL) | O_NONBLOCK);
        m_thread = std::thread([this] { Play(); });
    }

    ~ScriptedPeer()
    {
        m_stopping = true;
        ::shutdown(m_clientSide, SHUT_RDWR);
        m_thread.join();
        ::close(m_clientSide);
        ::close(m_peerSide);
    }

    int ClientSide() const { return m_clientSide; }

private:
    void Play()
    {
        // Like a server, it answers once the client's identification line is in.
        char byte = 0;
        while (byte != '\n' && ::read(m_peerSide, &byte, 1) == 1)
        {
        }
        if (m_end == PeerEnd::RepeatForever)
        {
            Repeat();
            return;
        }
        if (!m_script.empty() && ::write(m_peerSide, m_script.data(), m_script.size()) < 0)
        {
            return;
        }
        if (m_end == PeerEnd::Close)
        {
            ::shutdown(m_peerSide, SHUT_RDWR);
        }
        char buffer[4096];
        while (::read(m_peerSide, buffer, sizeof(buffer)) > 0)
        {
        }
    }

    // Never blocks in a write, so that it stops as soon as the client is done, whether it reads or not.
    void Repeat()
    {
        while (!m_stopping)
        {
            if (::send(m_peerSide, m_script.data(), m_script.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0)
            {
                if (errno != EAGAIN)
                {
                    return;
                }
                // Refills as soon as there is room, so that the client never finds the socket empty.
                pollfd writable{m_peerSide, POLLOUT, 0};
                ::poll(&writable, 1, 10);
            }
        }
    }

    std::string m_script;
    PeerEnd m_end;
    std::atomic<bool> m_stopping{false};
    int m_clientSide = -1;
    int m_peerSide = -1;
    std::thread m_thread;
};

class RunObservedHandshakeTest : public ::testing::Test
{
protected:
    int Handshake(const ScriptedPeer& peer, std::chrono::milliseconds budget = std::chrono::seconds(2))
    {
        m_session.reset(libssh2_session_init_ex(nullptr, nullptr, nullptr, nullptr));
        return Ssh::Libssh2::RunObservedHandshake(m_session.get(), peer.ClientSide(),
                                                  QelLibrary::QelDomain::Deadline::After(budget), m_recorder);
    }

    Ssh::Libssh2::Libssh2Library m_library;
    Recorder m_recorder;
    Ssh::Libssh2::Libssh2SessionPtr m_session;
};
}  // namespace

TEST_F(RunObservedHandshakeTest, ConnectionClosedBeforeTheBannerIsABannerFailure)
{
    ScriptedPeer peer("", PeerEnd::Close);
    const int result = Handshake(peer);
    EXPECT_EQ(result, LIBSSH2_ERROR_SOCKET_DISCONNECT);
    ASSERT_EQ(m_recorder.notifications.size(), 1u);
    EXPECT_EQ(m_recorder.notifications[0].phase, "banner");
    EXPECT_EQ(m_recorder.notifications[0].status, result);
}

TEST_F(RunObservedHandshakeTest, BannerThenCloseReportsBannerThenFailedKeyExchange)
{
    ScriptedPeer peer("Please wait\r\nSSH-2.0-ScriptedPeer\r\n", PeerEnd::Close);
    const int result = Handshake(peer);
    ASSERT_LT(result, 0);
    EXPECT_NE(result, LIBSSH2_ERROR_TIMEOUT);
    ASSERT_EQ(m_recorder.notifications.size(), 2u);
    EXPECT_EQ(m_recorder.notifications[0].phase, "banner");
    EXPECT_EQ(m_recorder.notifications[0].status, 0);
    EXPECT_EQ(m_recorder.notifications[1].phase, "key-exchange");
    EXPECT_EQ(m_recorder.notifications[1].status, result);
}

TEST_F(RunObservedHandshakeTest, TimeoutsAreLeftToTheHandshakeResult)
{
    {
        ScriptedPeer silent("", PeerEnd::StaySilent);
        EXPECT_EQ(Handshake(silent, std::chrono::milliseconds(100)), LIBSSH2_ERROR_TIMEOUT);
        EXPECT_TRUE(m_recorder.notifications.empty());
    }
    {
        ScriptedPeer bannerOnly("SSH-2.0-ScriptedPeer\r\n", PeerEnd::StaySilent);
        EXPECT_EQ(Handshake(bannerOnly, std::chrono::milliseconds(100)), LIBSSH2_ERROR_TIMEOUT);
        ASSERT_EQ(m_recorder.notifications.size(), 1u);
        EXPECT_EQ(m_recorder.notifications[0].phase, "banner");
        EXPECT_EQ(m_recorder.notifications[0].status, 0);
    }
}

TEST_F(RunObservedHandshakeTest, EndlessLinesBeforeTheIdentificationEndAtTheDeadline)
{
    // Far more per write than libssh2, reading one byte per call, takes in the same time.
    std::string lines;
    for (int line = 0; line < 5000; ++line)
    {
        lines += "Please wait\r\n";
    }
    ScriptedPeer flood(lines, PeerEnd::RepeatForever);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Handshake(flood, std::chrono::milliseconds(200)), LIBSSH2_ERROR_TIMEOUT);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    // A bound on a hang only: without the deadline the handshake never returns while the lines keep coming.
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_TRUE(m_recorder.notifications.empty());
}

TEST_F(RunObservedHandshakeTest, SessionGetsItsOwnSocketFunctionsBackAfterTheHandshake)
{
    ScriptedPeer peer("SSH-2.0-ScriptedPeer\r\n", PeerEnd::Close);
    Handshake(peer);
    void* ownReceive = libssh2_session_callback_set(m_session.get(), LIBSSH2_CALLBACK_RECV, nullptr);
    libssh2_session_callback_set(m_session.get(), LIBSSH2_CALLBACK_RECV, ownReceive);
    LIBSSH2_SESSION* fresh = libssh2_session_init_ex(nullptr, nullptr, nullptr, nullptr);
    void* defaultReceive = libssh2_session_callback_set(fresh, LIBSSH2_CALLBACK_RECV, nullptr);
    libssh2_session_callback_set(fresh, LIBSSH2_CALLBACK_RECV, defaultReceive);
    libssh2_session_free(fresh);
    EXPECT_EQ(ownReceive, defaultReceive);
    EXPECT_EQ(*libssh2_session_abstract(m_session.get()), nullptr);
}
