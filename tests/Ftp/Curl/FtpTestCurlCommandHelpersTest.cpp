/*
 * Exercises the curl helper functions that set options, read info, name options and errors, build
 * one-command lists and build URLs. It checks both their results and the exact
 * XInvalidOperationError messages they raise. Real easy handles are used throughout, held by an
 * RAII wrapper. One test drives a real transfer against RefusingFtpServer, a one-shot loopback
 * server on its own thread, to observe the 530 reply code. The URL tests run a table of protocol,
 * security mode, host and address family combinations against the expected string.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "Ftp/Curl/FtpTestCurlCommandHelpers.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"
#include "TestSupport/ThrowsWithMessage.h"

using namespace Ftp::Curl;
using QelLibrary::XInvalidOperationError;

namespace
{
// Narrows ThrowsWithMessage to XInvalidOperationError, so each check reads as an action plus the
// full expected text, with the "Invalid operation: " prefix included in every expected string
// below.
template <typename Action>
::testing::AssertionResult Throws(Action&& action, const std::string& expected)
{
    return TestSupport::ThrowsWithMessage<XInvalidOperationError>(std::forward<Action>(action), expected);
}

// Lets unique_ptr release easy handles with curl_easy_cleanup, so a handle is freed even when an
// ASSERT ends a test early.
struct EasyHandleDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

// ASSERT_* cannot be used in a function that returns a value, so a failed curl_easy_init is only
// recorded and the null handle is still returned.
EasyHandle NewEasyHandle()
{
    EasyHandle handle(curl_easy_init());
    EXPECT_NE(handle, nullptr);
    return handle;
}

// Has the shape of a libcurl write callback; returning size * count reports every byte as
// consumed, e.g. 3 items of 4 bytes give 12.
size_t DiscardingCallback(char*, size_t size, size_t count, void*)
{
    return size * count;
}
// Has the shape of a libcurl debug callback and returns 0; only its type is exercised, as no
// transfer runs with it.
int DebugCallback(CURL*, curl_infotype, char*, size_t, void*)
{
    return 0;
}

// A control connection that greets and then refuses the login, as an FTP server does for a bad password.
class RefusingFtpServer
{
public:
    // The zeroed address leaves the port at 0, so bind takes a free port from the kernel and
    // getsockname reads it back; a failure is recorded but construction continues.
    RefusingFtpServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listener, 1) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            ADD_FAILURE() << "cannot listen on loopback";
        }
        m_port = ntohs(address.sin_port);
        // The thread starts only after m_port is set, and Serve handles exactly one connection.
        m_thread = std::thread([this] { Serve(); });
    }

    // join blocks until Serve returns, which needs a client to connect and then close its side;
    // without any client, accept never returns.
    ~RefusingFtpServer()
    {
        m_thread.join();
        close(m_listener);
    }

    uint16_t GetPort() const { return m_port; }

private:
    // Plays the control side of a login: it sends a 220 greeting, then answers the first chunk the
    // client sends (its USER command) with 530, which libcurl turns into CURLE_LOGIN_DENIED.
    void Serve()
    {
        const int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0)
        {
            return;
        }
        Send(connection, "220 ready\r\n");
        char buffer[256];
        // Any bytes count as the login attempt; if the client closes before sending anything, no
        // 530 goes out.
        if (recv(connection, buffer, sizeof(buffer), 0) > 0)
        {
            Send(connection, "530 Login incorrect.\r\n");
        }
        // Wait for the client to hang up so that the reply is read before the connection goes.
        while (recv(connection, buffer, sizeof(buffer), 0) > 0)
        {
        }
        close(connection);
    }

    static void Send(int connection, const std::string& text)
    {
        send(connection, text.data(), text.size(), 0);
    }

    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};
}  // namespace

// Each value type CurlSetOption takes (string, toggle, int, pointer, write function, debug
// function, slist) checks the handle before calling libcurl, and all of them share one message.
TEST(CurlSetOptionTest, NullHandleIsRefusedForEveryValueType)
{
    const std::string expected = "Invalid operation: Failed to set curl option: null curl handle.";
    curl_slist* noList = nullptr;
    unsigned long counter = 0;
    EXPECT_TRUE(Throws([] { CurlSetOption(nullptr, CURLOPT_URL, "ftp://127.0.0.1/"); }, expected));
    EXPECT_TRUE(Throws([] { CurlSetOption(nullptr, CURLOPT_VERBOSE, CurlOptionToggle::Enabled); }, expected));
    EXPECT_TRUE(Throws([] { CurlSetOption(nullptr, CURLOPT_NOSIGNAL, 1); }, expected));
    EXPECT_TRUE(Throws([&] { CurlSetOption(nullptr, CURLOPT_WRITEDATA, &counter); }, expected));
    EXPECT_TRUE(Throws([] { CurlSetOption(nullptr, CURLOPT_WRITEFUNCTION, &DiscardingCallback); }, expected));
    EXPECT_TRUE(Throws([] { CurlSetOption(nullptr, CURLOPT_DEBUGFUNCTION, &DebugCallback); }, expected));
    EXPECT_TRUE(Throws([&] { CurlSetOption(nullptr, CURLOPT_QUOTE, noList); }, expected));
}

// The same value types on a real handle; the empty FTPPORT string and the slist from
// CreateCurlCommandList pass through without error.
TEST(CurlSetOptionTest, AcceptedOptionsOfEveryValueTypeDoNotThrow)
{
    auto handle = NewEasyHandle();
    unsigned long counter = 0;
    auto list = CreateCurlCommandList("NOOP");
    EXPECT_NO_THROW(CurlSetOption(handle.get(), CURLOPT_URL, "ftp://127.0.0.1/"));
    EXPECT_NO_THROW(CurlSetOption(handle.get(), CURLOPT_TIMEOUT_MS, 1000L));
    EXPECT_NO_THROW(CurlSetOption(handle.get(), CURLOPT_NOSIGNAL, 1));
    EXPECT_NO_THROW(CurlSetOption(handle.get(), CURLOPT_WRITEDATA, &counter));
    EXPECT_NO_THROW(CurlSetOption(handle.get(), CURLOPT_WRITEFUNCTION, &DiscardingCallback));
    EXPECT_NO_THROW(CurlSetOption(handle.get(), CURLOPT_DEBUGFUNCTION, &DebugCallback));
    EXPECT_NO_THROW(CurlSetOption(handle.get(), CURLOPT_FTPPORT, ""));
    EXPECT_NO_THROW(CurlSetOption(handle.get(), CURLOPT_QUOTE, list.get()));
}

TEST(CurlSetOptionTest, RefusalNamesTheOptionAndLibcurlsReason)
{
    auto handle = NewEasyHandle();
    // libcurl refuses string options longer than its internal input limit of 8000000 bytes.
    const std::string hugeUrl = "ftp://127.0.0.1/" + std::string(8000001, 'a');
    // libcurl's refusal becomes a message naming the option in parentheses, followed by
    // curl_easy_strerror of the returned code.
    EXPECT_TRUE(Throws([&] { CurlSetOption(handle.get(), CURLOPT_URL, hugeUrl.c_str()); },
                       std::string("Invalid operation: Failed to set curl option (CURLOPT_URL): ") +
                           curl_easy_strerror(CURLE_BAD_FUNCTION_ARGUMENT)));

    // A value libcurl does not know has no name, so the message carries its number, 99999,
    // followed by libcurl's unknown-option text.
    const auto unknownOption = static_cast<CURLoption>(99999);
    EXPECT_TRUE(Throws([&] { CurlSetOption(handle.get(), unknownOption, 1L); },
                       std::string("Invalid operation: Failed to set curl option (99999): ") +
                           curl_easy_strerror(CURLE_UNKNOWN_OPTION)));
}

// Options in CurlOptionToString's named set come back as their identifier; others, such as
// CURLOPT_DEBUGFUNCTION and CURLOPT_QUOTE here, come back as their decimal enum value.
TEST(CurlOptionToStringTest, KnownOptionsByNameOthersByNumber)
{
    const std::pair<CURLoption, std::string> rows[] = {
        {CURLOPT_INFILESIZE, "CURLOPT_INFILESIZE"},
        {CURLOPT_FTP_USE_PRET, "CURLOPT_FTP_USE_PRET"},
        {CURLOPT_URL, "CURLOPT_URL"},
        {CURLOPT_RESOLVE, "CURLOPT_RESOLVE"},
        {CURLOPT_PROXYPASSWORD, "CURLOPT_PROXYPASSWORD"},
        {CURLOPT_HEADERFUNCTION, "CURLOPT_HEADERFUNCTION"},
        {CURLOPT_RESUME_FROM_LARGE, "CURLOPT_RESUME_FROM_LARGE"},
        {CURLOPT_DEBUGFUNCTION, "20094"},
        {CURLOPT_QUOTE, "10028"},
    };
    for (const auto& [option, name] : rows)
    {
        EXPECT_EQ(CurlOptionToString(option), name);
    }
}

// CURLE_OK maps to an empty string, so a success leaves no details; any other code gives libcurl's
// own text.
TEST(GetCurlErrorDetailsTest, EmptyForSuccessLibcurlTextOtherwise)
{
    EXPECT_EQ(GetCurlErrorDetails(CURLE_OK), "");
    EXPECT_EQ(GetCurlErrorDetails(CURLE_LOGIN_DENIED), curl_easy_strerror(CURLE_LOGIN_DENIED));
}

// The result is a single curl_slist node: data holds the command and next is null.
TEST(CreateCurlCommandListTest, HoldsExactlyTheOneCommand)
{
    const auto list = CreateCurlCommandList("DELE /upload/file.bin");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->data, "DELE /upload/file.bin");
    EXPECT_EQ(list->next, nullptr);
}

// NullWriter returns size * count whatever the data pointer is, so 4 × 3 gives 12, and a zero
// count with null data gives 0.
TEST(NullWriterTest, AcceptsEveryByte)
{
    char data[16] = {};
    EXPECT_EQ(NullWriter(data, 1, sizeof(data), nullptr), sizeof(data));
    EXPECT_EQ(NullWriter(data, 4, 3, nullptr), 12u);
    EXPECT_EQ(NullWriter(nullptr, 1, 0, nullptr), 0u);
}

// Info failures follow the same pattern as option failures, but the parentheses hold the CURLINFO
// number.
TEST(CurlGetInfoTest, FailuresAreNamedByInfoNumber)
{
    long value = 0;
    EXPECT_TRUE(Throws([&] { CurlGetInfo(nullptr, CURLINFO_RESPONSE_CODE, value); },
                       "Invalid operation: Failed to get curl info: null curl handle."));

    auto handle = NewEasyHandle();
    // The value is built from CURLINFO_LONG and read into a long, so only the unknown number makes
    // libcurl refuse it with CURLE_UNKNOWN_OPTION.
    const auto unknownInfo = static_cast<CURLINFO>(CURLINFO_LONG + 9999);
    EXPECT_TRUE(Throws([&] { CurlGetInfo(handle.get(), unknownInfo, value); },
                       "Invalid operation: Failed to get curl info (" + std::to_string(CURLINFO_LONG + 9999) +
                           "): " + curl_easy_strerror(CURLE_UNKNOWN_OPTION)));
}

// A null handle and a handle that never talked to a server both read as 0 rather than throwing.
TEST(GetServerResponseCodeTest, ZeroWithoutAnyReply)
{
    EXPECT_EQ(GetServerResponseCode(nullptr), 0);
    auto handle = NewEasyHandle();
    EXPECT_EQ(GetServerResponseCode(handle.get()), 0);
}

TEST(GetServerResponseCodeTest, IsTheLastFtpReplyCode)
{
    // The server is declared before the handle, so the handle is destroyed first and its
    // connection closes; this ends Serve's drain loop before the server's destructor joins.
    RefusingFtpServer server;
    auto handle = NewEasyHandle();
    const std::string url = "ftp://127.0.0.1:" + std::to_string(server.GetPort()) + "/";
    CurlSetOption(handle.get(), CURLOPT_URL, url.c_str());
    CurlSetOption(handle.get(), CURLOPT_NOSIGNAL, CurlOptionToggle::Enabled);
    CurlSetOption(handle.get(), CURLOPT_TIMEOUT_MS, 10000L);
    CurlSetOption(handle.get(), CURLOPT_WRITEFUNCTION, &NullWriter);

    // The 530 after USER ends perform with CURLE_LOGIN_DENIED; the 10 s timeout set above bounds
    // the test if the server never answers.
    EXPECT_EQ(curl_easy_perform(handle.get()), CURLE_LOGIN_DENIED);
    // GetServerResponseCode and a direct CurlGetInfo on CURLINFO_RESPONSE_CODE must both give the
    // last reply, 530.
    EXPECT_EQ(GetServerResponseCode(handle.get()), 530);
    long viaGetInfo = 0;
    CurlGetInfo(handle.get(), CURLINFO_RESPONSE_CODE, viaGetInfo);
    EXPECT_EQ(viaGetInfo, 530);
}

TEST(BuildCurlUrlTest, SchemeHostPortAndPathPerProtocol)
{
    using Ftp::FtpsSecurityMode;
    using Ftp::FtpTestProtocol;
    using QelLibrary::Networking::AddressFamilyEnum;
    struct Row
    {
        FtpTestProtocol protocol;
        FtpsSecurityMode securityMode;
        std::string host;
        AddressFamilyEnum hostType;
        uint16_t port;
        std::string path;
        std::string url;
    };
    const Row rows[] = {
        {FtpTestProtocol::FTP, FtpsSecurityMode::None, "files.example.com", AddressFamilyEnum::Unspecified,
         21, "/a/b.bin", "ftp://files.example.com:21/a/b.bin"},
        {FtpTestProtocol::FTPS, FtpsSecurityMode::Explicit, "::1", AddressFamilyEnum::Ipv6, 21, "/a/b.bin",
         "ftp://[::1]:21/a/b.bin"},
        {FtpTestProtocol::FTPS, FtpsSecurityMode::Implicit, "127.0.0.1", AddressFamilyEnum::Ipv4, 990, "/",
         "ftps://127.0.0.1:990/"},
        {FtpTestProtocol::SFTP, FtpsSecurityMode::None, "name", AddressFamilyEnum::Unspecified, 22, "/x",
         "sftp://name:22/x"},
        {FtpTestProtocol::SFTP, FtpsSecurityMode::None, "[::1]", AddressFamilyEnum::Ipv6, 2222, "/x",
         "sftp://[::1]:2222/x"},
        {FtpTestProtocol::FTP, FtpsSecurityMode::None, "dir with space", AddressFamilyEnum::Unspecified, 2121,
         "/a b%20c", "ftp://dir with space:2121/a b%20c"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(
            Ftp::BuildCurlUrl(row.protocol, row.securityMode, row.host, row.hostType, row.port, row.path),
            row.url);
    }
}

// FTPS needs Explicit or Implicit, and the protocol None is refused, each with its own message.
TEST(BuildCurlUrlTest, RefusesUnknownProtocolsAndSecurityModes)
{
    using Ftp::FtpsSecurityMode;
    using Ftp::FtpTestProtocol;
    using QelLibrary::Networking::AddressFamilyEnum;
    EXPECT_TRUE(Throws(
        [] {
            Ftp::BuildCurlUrl(FtpTestProtocol::FTPS, FtpsSecurityMode::None, "h", AddressFamilyEnum::Ipv4, 21,
                              "/");
        },
        "Invalid operation: Unsupported FTPS security mode."));
    EXPECT_TRUE(Throws(
        [] {
            Ftp::BuildCurlUrl(FtpTestProtocol::None, FtpsSecurityMode::None, "h", AddressFamilyEnum::Ipv4, 21,
                              "/");
        },
        "Invalid operation: Unsupported FTP test protocol."));
}
