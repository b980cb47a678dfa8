#include "QelLibrary/Networking/DeadlineSocketCutter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "QelLibrary/QelDomain/XInvalidOperationError.h"
#include "TestSupport/FileDescriptor.h"

using QelLibrary::Networking::DeadlineSocketCutter;
using QelLibrary::QelDomain::Deadline;
using TestSupport::FileDescriptor;
using namespace std::chrono_literals;

namespace
{
struct SocketPair
{
    SocketPair()
    {
        int ends[2] = {-1, -1};
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        near = FileDescriptor(ends[0]);
        far = FileDescriptor(ends[1]);
    }
    FileDescriptor near;
    FileDescriptor far;
};

// What a library's loop sees: poll wakes up at the cut (a bound only against a hang), and the recv after it
// fails.
int RecvAfterWaiting(int socket)
{
    pollfd watched{socket, POLLIN, 0};
    while (poll(&watched, 1, 10000) < 0 && errno == EINTR)
    {
    }
    char byte = 0;
    return recv(socket, &byte, 1, 0) < 0 ? errno : 0;
}

bool IsPipe(int descriptor)
{
    struct stat status
    {
    };
    return fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode);
}
}  // namespace

TEST(DeadlineSocketCutterTest, CutsAWatchedSocketAtTheDeadline)
{
    SocketPair pair;
    const DeadlineSocketCutter cutter(Deadline::After(50ms));
    DeadlineSocketCutter::Watch(pair.near.Get());
    EXPECT_EQ(RecvAfterWaiting(pair.near.Get()), ENOTSOCK);
    EXPECT_TRUE(DeadlineSocketCutter::HasCut());
}

// libcurl closes the data sockets it accepts in active mode without telling: the number may belong to any
// file by the deadline, and must be left alone. The closed socket's slot is given back for the next one.
TEST(DeadlineSocketCutterTest, LeavesAFileThatTookAClosedSocketsNumberAlone)
{
    const DeadlineSocketCutter cutter(Deadline::After(100ms));
    std::vector<int> numbers;
    {
        std::vector<SocketPair> closedWithoutForget(DeadlineSocketCutter::kSlots);
        for (const SocketPair& pair : closedWithoutForget)
        {
            DeadlineSocketCutter::Watch(pair.near.Get());
            numbers.push_back(pair.near.Get());
        }
        EXPECT_EQ(DeadlineSocketCutter::WatchedCount(), DeadlineSocketCutter::kSlots);
    }
    EXPECT_EQ(DeadlineSocketCutter::WatchedCount(), 0u);
    // A file under a closed socket's number.
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const FileDescriptor readEnd(pipeEnds[0]);
    const FileDescriptor writeEnd(pipeEnds[1]);
    ASSERT_GE(dup2(readEnd.Get(), numbers.front()), 0);
    const FileDescriptor tookTheNumber(numbers.front());
    // Past every slot the closed sockets used: watched only if their slots were given back.
    SocketPair live;
    DeadlineSocketCutter::Watch(live.near.Get());
    EXPECT_EQ(DeadlineSocketCutter::WatchedCount(), 1u);

    EXPECT_EQ(RecvAfterWaiting(live.near.Get()), ENOTSOCK) << "the live socket was not watched";
    EXPECT_TRUE(IsPipe(tookTheNumber.Get())) << "the cut hit a file that only took a closed socket's number";
}

TEST(DeadlineSocketCutterTest, AForgottenSocketIsNotCut)
{
    SocketPair forgotten;
    SocketPair canary;
    const DeadlineSocketCutter cutter(Deadline::After(50ms));
    DeadlineSocketCutter::Watch(forgotten.near.Get());
    DeadlineSocketCutter::Watch(canary.near.Get());
    DeadlineSocketCutter::Forget(forgotten.near.Get());
    EXPECT_EQ(RecvAfterWaiting(canary.near.Get()), ENOTSOCK);
    ASSERT_EQ(write(forgotten.far.Get(), "x", 1), 1);
    EXPECT_EQ(RecvAfterWaiting(forgotten.near.Get()), 0);
}

TEST(DeadlineSocketCutterTest, OneInstanceAtATime)
{
    const DeadlineSocketCutter first(Deadline::After(30s));
    EXPECT_THROW(DeadlineSocketCutter(Deadline::After(30s)), QelLibrary::XInvalidOperationError);
}
