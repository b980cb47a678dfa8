#include "QelLibrary/Networking/WaitForDescriptor.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

using QelLibrary::Networking::DescriptorWaitResult;
using QelLibrary::Networking::WaitForDescriptor;
using QelLibrary::QelDomain::Deadline;
using namespace std::chrono_literals;

namespace
{
class SocketPair
{
public:
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_ends), 0); }
    ~SocketPair()
    {
        ::close(m_ends[0]);
        ::close(m_ends[1]);
    }
    int Near() const { return m_ends[0]; }
    int Far() const { return m_ends[1]; }

private:
    int m_ends[2] = {-1, -1};
};
}  // namespace

TEST(WaitForDescriptorTest, NothingToReadExpiresNeverBeforeTheDeadline)
{
    SocketPair pair;
    const auto started = Deadline::Clock::now();
    const Deadline deadline = Deadline::After(50ms);
    EXPECT_EQ(WaitForDescriptor(pair.Near(), POLLIN, deadline), DescriptorWaitResult::Expired);
    EXPECT_GE(Deadline::Clock::now(), deadline.GetTimePoint());
    // A bound on a hang only.
    EXPECT_LT(Deadline::Clock::now() - started, 5s);
}

TEST(WaitForDescriptorTest, ReadyWhenTheEventIsThereAndTimeIsLeft)
{
    SocketPair pair;
    EXPECT_EQ(WaitForDescriptor(pair.Near(), POLLOUT, Deadline::After(5s)), DescriptorWaitResult::Ready);
    ASSERT_EQ(::write(pair.Far(), "x", 1), 1);
    short reported = 0;
    EXPECT_EQ(WaitForDescriptor(pair.Near(), POLLIN, Deadline::After(5s), &reported),
              DescriptorWaitResult::Ready);
    EXPECT_EQ(reported, POLLIN);
    // Once the time is up nothing is waited for, whatever the socket holds.
    EXPECT_EQ(WaitForDescriptor(pair.Near(), POLLIN, Deadline::After(0ms)), DescriptorWaitResult::Expired);
}

TEST(WaitForDescriptorTest, APeerThatHangsUpMakesTheSocketReady)
{
    SocketPair pair;
    ::shutdown(pair.Far(), SHUT_RDWR);
    EXPECT_EQ(WaitForDescriptor(pair.Near(), POLLIN, Deadline::After(5s)), DescriptorWaitResult::Ready);
}
