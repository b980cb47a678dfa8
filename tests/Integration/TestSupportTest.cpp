/*
 * Tests the test helpers themselves: RunProcess's exit status, output capture, input, timeout,
 * signalling and exec failure, ServersEnvironment's parsing of a servers file, and FakeServer's
 * modes. LineClient is the shared piece, reading the fakes' replies one line at a time over a
 * blocking socket. A further test checks that these helpers give back every descriptor they open.
 * Fake DNS resolution and the servers fixture are covered last.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport/FakeServer.h"
#include "TestSupport/ProcessRunner.h"
#include "TestSupport/ServersEnvironment.h"
#include "TestSupport/StdinPipe.h"

namespace TestSupport
{
namespace
{
using namespace std::chrono_literals;

TEST(RunProcessTest, CollectsExitStatusAndBothOutputs)
{
    const ProcessResult result = RunProcess({"sh", "-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.termSignal, 0);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.standardOutput, "out\n");
    EXPECT_EQ(result.standardError, "err\n");
}

TEST(RunProcessTest, FeedsStandardInputAndEnvironment)
{
    ProcessOptions options;
    options.standardInput = "line from the agent\n";
    options.environment["QEL_PROBE"] = "probe value";
    const ProcessResult result = RunProcess({"sh", "-c", "cat; echo \"$QEL_PROBE\""}, options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "line from the agent\nprobe value\n");
}

TEST(RunProcessTest, LargeOutputOnBothStreamsDoesNotBlock)
{
    // Each stream gets a million bytes, more than a typical pipe buffer holds, so the run finishes
    // only if RunProcess drains both streams while the child runs rather than one after the other.
    const ProcessResult result =
        RunProcess({"sh", "-c", "head -c 1000000 /dev/zero; head -c 1000000 /dev/zero >&2"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput.size(), 1000000u);
    EXPECT_EQ(result.standardError.size(), 1000000u);
}

TEST(RunProcessTest, KillsAChildThatOutlivesTheTimeout)
{
    ProcessOptions options;
    // With its input kept open cat never sees end of file, so only the 300 ms timeout ends it, by
    // SIGKILL, which leaves exitCode at -1.
    options.keepInputOpen = true;
    options.timeout = 300ms;
    const ProcessResult result = RunProcess({"cat"}, options);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.termSignal, SIGKILL);
    EXPECT_EQ(result.exitCode, -1);
}

TEST(RunProcessTest, SignalsOnceTheErrorOutputHoldsTheMarker)
{
    ProcessOptions options;
    options.signalNumber = SIGTERM;
    options.signalWhenErrorContains = "ready";
    options.keepInputOpen = true;
    // The trap prints "caught" and exits 5, so that exit code and output show SIGTERM arrived
    // after "ready" reached stderr, while read was waiting.
    const ProcessResult result =
        RunProcess({"sh", "-c", "trap 'echo caught; exit 5' TERM; echo ready >&2; read line"}, options);
    EXPECT_TRUE(result.signalSent);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(result.standardOutput, "caught\n");
}

TEST(RunProcessTest, AMissingProgramExitsWith127)
{
    const ProcessResult result = RunProcess({"/nonexistent/program"});
    EXPECT_EQ(result.exitCode, 127);
}

TEST(ServersEnvironmentTest, ReadsQuotedValuesAndRejectsBadPorts)
{
    char path[] = "/tmp/qel-env-XXXXXX";
    // mkstemp creates a file with a unique name; its descriptor is closed at once and the contents
    // are written through ofstream.
    close(mkstemp(path));
    std::ofstream(path) << "# comment\n\nQEL_FTP_PORT='2121'\nQEL_SPECIAL_PASSWORD='Sp@c:al/pa%ss#wo?rd'\n"
                           "QEL_BAD_PORT='70000'\nQEL_WORD='ftp'\n";
    const auto environment = ServersEnvironment::LoadFile(path);
    // The file is removed before any assertion, so a failing ASSERT leaves nothing behind in /tmp.
    std::remove(path);
    ASSERT_TRUE(environment.has_value());
    EXPECT_EQ(environment->Port("QEL_FTP_PORT"), 2121);
    // The quoted value keeps '@', ':', '/', '%', '#' and '?' as written, so a '#' inside quotes
    // does not start a comment.
    EXPECT_EQ(environment->Get("QEL_SPECIAL_PASSWORD"), "Sp@c:al/pa%ss#wo?rd");
    // 70000 lies above the 16-bit port range and 'ftp' is not a number; both throw, as does a key
    // the file lacks.
    EXPECT_THROW(environment->Port("QEL_BAD_PORT"), std::out_of_range);
    EXPECT_THROW(environment->Port("QEL_WORD"), std::out_of_range);
    EXPECT_THROW(environment->Get("QEL_MISSING"), std::out_of_range);
    EXPECT_FALSE(ServersEnvironment::LoadFile("/nonexistent/servers.env").has_value());
}

// A blocking TCP client for talking to the fakes line by line.
class LineClient
{
public:
    explicit LineClient(std::uint16_t port) : m_fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        timeval limit{5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        {
            throw std::runtime_error("cannot connect to the fake");
        }
    }
    // The destructor closes the socket, which is why copying is deleted: two copies would close
    // the same descriptor.
    ~LineClient() { close(m_fd); }
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    void Send(const std::string& line)
    {
        // Lines go out with CRLF endings; MSG_NOSIGNAL makes a send to a closed peer fail instead
        // of raising SIGPIPE.
        const std::string text = line + "\r\n";
        ASSERT_EQ(send(m_fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    }
    // The next line, or everything until the peer closed.
    std::string ReceiveLine()
    {
        std::string line;
        char c = 0;
        // One byte per recv never consumes past the newline, so the next call starts at the next
        // line; an empty result means the peer closed, or the timeout passed, before any byte.
        while (recv(m_fd, &c, 1, 0) == 1)
        {
            line += c;
            if (c == '\n')
            {
                break;
            }
        }
        return line;
    }

private:
    int m_fd;
};

TEST(FakeServerTest, SendsAnSshIdentificationThenCloses)
{
    FakeServer fake("ssh-ident-close");
    LineClient client(fake.Port());
    EXPECT_EQ(client.ReceiveLine().rfind("SSH-2.0-", 0), 0u);
    // A second read returns "" because the fake closes after its identification line.
    EXPECT_EQ(client.ReceiveLine(), "");
}

TEST(FakeServerTest, FtpFakeAnswersTheChosenReplyCodes)
{
    // The --reply option makes the fake answer PASS with 530 while USER still gets 331; the log
    // must show the password masked.
    FakeServer fake("ftp", {"--reply", "PASS=530"});
    LineClient client(fake.Port());
    EXPECT_EQ(client.ReceiveLine().substr(0, 4), "220 ");
    client.Send("USER someone");
    EXPECT_EQ(client.ReceiveLine().substr(0, 4), "331 ");
    client.Send("PASS secret");
    EXPECT_EQ(client.ReceiveLine().substr(0, 4), "530 ");
    EXPECT_NE(fake.Log().find("PASS ****"), std::string::npos) << fake.Log();
}

TEST(FakeServerTest, AnUnknownModeFailsToStart)
{
    EXPECT_THROW(FakeServer("no-such-mode"), std::runtime_error);
}

std::size_t OpenDescriptorCount()
{
    // Counts the entries of /proc/self/fd; any descriptor the iterator itself holds is counted
    // alike in both calls, so the before and after counts compare fairly.
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// Every helper that starts a child or redirects input owns its descriptors: after it is done, with success
// or failure, the test program holds no more descriptors than before.
TEST(TestSupportDescriptorsTest, HelpersLeaveNoDescriptorOpen)
{
    const std::size_t before = OpenDescriptorCount();
    ProcessOptions echoed;
    echoed.standardInput = "echoed";
    EXPECT_EQ(RunProcess({"cat"}, echoed).standardOutput, "echoed");
    EXPECT_EQ(RunProcess({"/no/such/program"}).exitCode, 127);
    {
        FakeServer fake("ssh-ident-close");
        LineClient client(fake.Port());
        EXPECT_EQ(client.ReceiveLine().rfind("SSH-2.0-", 0), 0u);
    }
    // A helper that fails to start is included, since it too must give back whatever it opened
    // before throwing.
    EXPECT_THROW(FakeServer("no-such-mode"), std::runtime_error);
    {
        StdinPipe input;
        input.Write("line\n");
        std::string line;
        EXPECT_TRUE(std::getline(std::cin, line));
        EXPECT_EQ(line, "line");
    }
    // Resets std::cin's state flags, such as end of file, that the redirected input may have left
    // behind.
    std::cin.clear();
    EXPECT_EQ(OpenDescriptorCount(), before);
}

struct NameCase
{
    const char* name;
    int exitCode;
    const char* addresses;  // getent's first column, in order
};

// getent prints one line per address and socket type; keep the distinct addresses.
std::string Addresses(const std::string& getentOutput)
{
    std::string addresses;
    std::size_t start = 0;
    while (start < getentOutput.size())
    {
        const std::size_t end = getentOutput.find('\n', start);
        const std::string address = getentOutput.substr(start, getentOutput.find(' ', start) - start);
        if (addresses.find(address) == std::string::npos)
        {
            addresses += (addresses.empty() ? "" : " ") + address;
        }
        // When the last line has no newline, start jumps to the end and the loop stops.
        start = end == std::string::npos ? getentOutput.size() : end + 1;
    }
    return addresses;
}

TEST(WithFakeDnsTest, NamesResolveOnlyThroughTheFakeServer)
{
    if (geteuid() != 0)
    {
        GTEST_SKIP() << "A private mount namespace needs root.";
    }
    FakeServer dns("dns", {"--delay", "0.2"});
    // Expected addresses follow getent's order; names the fake gives no answer for, unknown or
    // silent, must end with exit 2 and no addresses.
    const NameCase cases[] = {{"v4.qel.test", 0, "127.0.0.1"},       {"v6.qel.test", 0, "::1"},
                              {"dual.qel.test", 0, "::1 127.0.0.1"}, {"slow.qel.test", 0, "::1 127.0.0.1"},
                              {"unknown.qel.test", 2, ""},           {"silent.qel.test", 2, ""}};
    for (const NameCase& item : cases)
    {
        const ProcessResult result = RunProcess(WithFakeDns({"getent", "ahosts", item.name}, dns.Port()));
        EXPECT_EQ(result.exitCode, item.exitCode) << item.name << ": " << result.standardError;
        EXPECT_EQ(Addresses(result.standardOutput), item.addresses) << item.name;
    }
    // The unknown name appearing in the fake's log shows the query went to the fake and was not
    // answered elsewhere.
    EXPECT_NE(dns.Log().find("unknown.qel.test"), std::string::npos) << dns.Log();
}

// An empty subclass, so TEST_F can run on the ServersTest fixture and use its Servers()
// environment.
class ServersEnvironmentFixtureTest : public ServersTest
{
};

TEST_F(ServersEnvironmentFixtureTest, FtpServerGreets)
{
    LineClient client(Servers().Port("QEL_FTP_PORT"));
    EXPECT_EQ(client.ReceiveLine().substr(0, 4), "220 ");
}
}  // namespace
}  // namespace TestSupport
