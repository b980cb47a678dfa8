#include "QelLibrary/IoHandler/StdinInputHandler.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/Networking/WaitForDescriptor.h"
#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::IoHandler
{
namespace
{
constexpr int kStdinDescriptor = 0;
constexpr size_t kBlockSize = 64 * 1024;

// What was read is never quoted in a message: the line holds passwords.
[[noreturn]] void ThrowReadError(const char* what, int error)
{
    throw XInputOutputError(std::string(what) + " error: " + std::strerror(error));
}

bool IsRetryable(int error)
{
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

// Waits for data (or the end of input) until the deadline; the whole line shares one limit.
void WaitUntilReadable(const QelDomain::Deadline& deadline)
{
    short reported = 0;
    switch (Networking::WaitForDescriptor(kStdinDescriptor, POLLIN, deadline, &reported))
    {
        case Networking::DescriptorWaitResult::Ready:
            if ((reported & (POLLIN | POLLHUP)) == 0)
            {
                throw XInputOutputError("Error occurred while reading input from stdin.");
            }
            return;
        case Networking::DescriptorWaitResult::Expired:
            throw XInputOutputError("Timed out while waiting for input from stdin.");
        case Networking::DescriptorWaitResult::Failed:
            break;
    }
    ThrowReadError("Error while waiting for data from stdin.", errno);
}

size_t LineLength(const char* data, size_t size)
{
    const void* lineFeed = std::memchr(data, '\n', size);
    return lineFeed == nullptr ? size : static_cast<size_t>(static_cast<const char*>(lineFeed) - data) + 1;
}

// Reads what is there, up to `size` bytes and never past the first line feed, so that the caller's input
// after the line stays unread, as a byte-by-byte read would leave it. Blocks are read where the descriptor
// lets a reader look ahead (pipe, socket, file); a terminal delivers a line per read by itself.
// Returns 0 at the end of input, -1 (errno set) on error.
class LineBoundedReader
{
public:
    LineBoundedReader()
    {
        struct stat status
        {
        };
        if (::fstat(kStdinDescriptor, &status) == 0)
        {
            m_kind = S_ISFIFO(status.st_mode)   ? Kind::Pipe
                     : S_ISSOCK(status.st_mode) ? Kind::Socket
                     : S_ISREG(status.st_mode)  ? Kind::File
                                                : Kind::Other;
        }
        if (m_kind == Kind::Pipe && ::pipe2(m_lookAhead.data(), O_NONBLOCK | O_CLOEXEC) != 0)
        {
            m_kind = Kind::Other;
        }
    }
    ~LineBoundedReader()
    {
        if (m_kind == Kind::Pipe)
        {
            ::close(m_lookAhead[0]);
            ::close(m_lookAhead[1]);
        }
    }
    LineBoundedReader(const LineBoundedReader&) = delete;
    LineBoundedReader& operator=(const LineBoundedReader&) = delete;

    ssize_t Read(char* buffer, size_t size)
    {
        switch (m_kind)
        {
            case Kind::Pipe:
                return ReadFromPipe(buffer, size);
            case Kind::Socket:
                return ReadFromSocket(buffer, size);
            case Kind::File:
                return ReadFromFile(buffer, size);
            case Kind::Other:
                break;
        }
        return ::read(kStdinDescriptor, buffer, 1);
    }

private:
    enum class Kind
    {
        Pipe,
        Socket,
        File,
        Other
    };

    // tee copies the pipe's content without consuming it; exactly the line's bytes are then read.
    ssize_t ReadFromPipe(char* buffer, size_t size)
    {
        const ssize_t copied = ::tee(kStdinDescriptor, m_lookAhead[1], size, SPLICE_F_NONBLOCK);
        if (copied <= 0)
        {
            if (copied < 0 && errno == EINVAL)
            {
                m_kind = Kind::Other;  // a pipe tee does not accept: fall back to single bytes
                return Read(buffer, size);
            }
            return copied;
        }
        const ssize_t seen = ::read(m_lookAhead[0], buffer, static_cast<size_t>(copied));
        if (seen <= 0)
        {
            return -1;
        }
        return ::read(kStdinDescriptor, buffer, LineLength(buffer, static_cast<size_t>(seen)));
    }

    ssize_t ReadFromSocket(char* buffer, size_t size)
    {
        const ssize_t seen = ::recv(kStdinDescriptor, buffer, size, MSG_PEEK | MSG_DONTWAIT);
        if (seen <= 0)
        {
            return seen;
        }
        return ::recv(kStdinDescriptor, buffer, LineLength(buffer, static_cast<size_t>(seen)), 0);
    }

    ssize_t ReadFromFile(char* buffer, size_t size)
    {
        const ssize_t seen = ::read(kStdinDescriptor, buffer, size);
        if (seen <= 0)
        {
            return seen;
        }
        const size_t kept = LineLength(buffer, static_cast<size_t>(seen));
        if (kept < static_cast<size_t>(seen) &&
            ::lseek(kStdinDescriptor, static_cast<off_t>(kept) - seen, SEEK_CUR) < 0)
        {
            return -1;
        }
        return static_cast<ssize_t>(kept);
    }

    Kind m_kind = Kind::Other;
    std::array<int, 2> m_lookAhead{-1, -1};
};
}  // namespace

std::string StdinInputHandler::ReadInput(int64_t timeoutMs)
{
    if (timeoutMs < 1 || timeoutMs > QelDomain::Deadline::kLongestBudgetMs)
    {
        throw XInputOutputError("Invalid timeout value provided: " + std::to_string(timeoutMs));
    }
    const QelDomain::Deadline deadline = QelDomain::Deadline::After(std::chrono::milliseconds(timeoutMs));
    LineBoundedReader reader;
    std::string line;
    std::array<char, kBlockSize> block{};
    for (;;)
    {
        WaitUntilReadable(deadline);
        const size_t room = kMaxLineBytes + 1 - line.size();
        const ssize_t count = reader.Read(block.data(), std::min(block.size(), room));
        if (count < 0 && IsRetryable(errno))
        {
            continue;
        }
        if (count < 0)
        {
            ThrowReadError("Error while reading input from stdin.", errno);
        }
        if (count == 0)
        {
            if (line.empty())
            {
                // Nothing was read, so the message quotes nothing.
                throw XInputOutputError("Error while reading input from stdin. read: ");
            }
            return line;
        }
        line.append(block.data(), static_cast<size_t>(count));
        if (line.back() == '\n')
        {
            line.pop_back();
            return line;
        }
        if (line.size() > kMaxLineBytes)
        {
            throw XInputOutputError("The input line is longer than the limit of " +
                                    std::to_string(kMaxLineBytes) + " bytes.");
        }
    }
}
}  // namespace QelLibrary::IoHandler
