/*
 * Tests FtpTestCurlSession's connection steps with a scripted resolver and a manual clock, so DNS
 * answers, failures and delays are chosen by each test. Time passes only when the script advances
 * it. Fixture builds a policy, turns its test timeout into a deadline on that clock and constructs
 * the session, returning the XFtpConnectOperationError text. The result the session filled is then
 * checked for error key, details, host address and which step durations were recorded. Later tests
 * cover the rules for direct and proxy connect settings, header masking, CurlDebugLoggerCallback
 * routing and the size limits of CurlTraceSink.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "Ftp/Curl/CurlTraceSink.h"
#include "Ftp/Curl/FtpConnectionStep.h"
#include "Ftp/Curl/FtpTestCurlSession.h"
#include "Ftp/XFtpConnectOperationError.h"
#include "QelLibrary/Networking/LinuxNetworkingWrapper.h"
#include "QelLibrary/Networking/UrlComponents.h"
#include "QelLibrary/Networking/XNameResolutionError.h"
#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/QelDomain/Seconds.h"
#include "QelLibrary/QelDomain/XInvalidOperationError.h"
#include "QelLibrary/QelLogger/Logger.h"
#include "QelLibrary/QelLogger/UtcTimestampProvider.h"
#include "TestSupport/ManualClock.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/RecordingOutputHandler.h"
#include "TestSupport/ThrowsWithMessage.h"

using Ftp::FtpTestResult;
using Ftp::FtpTestSessionPolicy;
using Ftp::Curl::FtpTestCurlSession;
using QelLibrary::Networking::AddressFamilyEnum;
using QelLibrary::Networking::AddressInfoList;
using QelLibrary::Networking::LinuxNetworkingWrapper;
namespace CommonTestErrors = QelLibrary::QelDomain::DataKeys::CommonTestErrors;

namespace
{
// Answers every name with a loopback literal, or fails, or takes its time (on the test's clock); never asks a
// real resolver.
class ScriptedDns : public QelLibrary::Networking::IDnsResolutionStrategy
{
public:
    // The overload without a socket type forwards with SocketType::Stream, so both entry points
    // behave alike.
    AddressInfoList Resolve(const std::string& host, const std::string& service, AddressFamilyEnum family,
                            const QelLibrary::QelDomain::Deadline& deadline) override
    {
        return Resolve(host, service, family, QelLibrary::Networking::SocketType::Stream, deadline);
    }
    AddressInfoList Resolve(const std::string&, const std::string& service, AddressFamilyEnum,
                            QelLibrary::Networking::SocketType type,
                            const QelLibrary::QelDomain::Deadline& deadline) override
    {
        // A non-empty failure throws with exactly that text, which the tests expect to find as the
        // result's details.
        if (!failure.empty())
        {
            throw QelLibrary::Networking::XNameResolutionError(failure);
        }
        // answer is resolved as a numeric literal with AI_NUMERICHOST and AI_NUMERICSERV, so no
        // name lookup happens, and its own address type decides between IPv4 and IPv6.
        AddressInfoList addresses = LinuxNetworkingWrapper().GetAddressInfo(
            answer, service, LinuxNetworkingWrapper().GetAddressType(answer), type,
            AI_NUMERICHOST | AI_NUMERICSERV, deadline);
        // The clock moves after the addresses are built, so the delay counts as time spent
        // resolving.
        TestSupport::ManualClock::Advance(delay);
        return addresses;
    }

    std::string answer = "127.0.0.1";
    std::string failure;
    std::chrono::milliseconds delay{0};
};

// tcpmux: nothing listens on it on these machines, so a connection is refused at once.
constexpr unsigned kClosedLoopbackPort = 1;

// Holds the collaborators a session needs; result outlives the session, so tests can read what a
// failed construction left in it.
struct Fixture
{
    TestSupport::ManualClock clock;
    ScriptedDns dns;
    LinuxNetworkingWrapper wrapper;
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
    FtpTestResult result;

    // The timeout defaults to 5 seconds; the scheme "kq-ftp" and the path "/f.bin" are fixed.
    FtpTestSessionPolicy Policy(const std::string& host, unsigned port, int64_t timeoutSeconds = 5) const
    {
        FtpTestSessionPolicy policy(
            QelLibrary::Networking::UrlComponents("kq-ftp", host, std::to_string(port), "/f.bin"), true);
        policy.SetTestTimeout(QelLibrary::QelDomain::Seconds(timeoutSeconds));
        return policy;
    }
    // Construction alone runs the connect steps. An XFtpConnectOperationError comes back as its
    // text and a successful connection as an empty string; any other exception escapes and fails
    // the test.
    std::string Connect(const FtpTestSessionPolicy& policy)
    {
        try
        {
            // The deadline reads ManualClock::Now, so only ScriptedDns's delay uses up the budget.
            const auto deadline = QelLibrary::QelDomain::Deadline::FromTestTimeout(
                policy.GetTestTimeout().GetValue(), &TestSupport::ManualClock::Now);
            FtpTestCurlSession session(policy, dns, wrapper, deadline, result, logger);
        }
        catch (const Ftp::XFtpConnectOperationError& error)
        {
            return error.what();
        }
        return "";
    }
};
}  // namespace

TEST(FtpTestCurlSessionTest, NameThatDoesNotResolveFailsTheConnectionStepBeforeLibcurl)
{
    Fixture f;
    f.dns.failure = "Failed to resolve hostname: nowhere. getaddrinfo() returned: Name or service not known";
    // The text has the form "Ftp connect operation failed: error=<key>, details=<text>". A DNS
    // failure records the DNS duration but no connect duration and no host address.
    EXPECT_EQ(f.Connect(f.Policy("nowhere", 21)),
              "Ftp connect operation failed: error=" + CommonTestErrors::DnsResolutionError +
                  ", details=" + f.dns.failure);
    EXPECT_EQ(f.result.GetError(), CommonTestErrors::DnsResolutionError);
    EXPECT_EQ(f.result.GetErrorDetails(), f.dns.failure);
    EXPECT_TRUE(bool(f.result.GetDnsDuration()));
    EXPECT_FALSE(bool(f.result.GetConnectDuration()));
    EXPECT_EQ(f.result.GetHostAddress(), "");
}

TEST(FtpTestCurlSessionTest, ResolutionThatUsesTheWholeBudgetIsTooMuchTime)
{
    Fixture f;
    // A 1000 ms delay against a 1 s timeout uses the whole budget, so the session stops after
    // resolving; the address is recorded, but libcurl is never reached.
    f.dns.delay = std::chrono::milliseconds(1000);
    EXPECT_NE(f.Connect(f.Policy("slow", 21, 1)), "");
    EXPECT_EQ(f.result.GetError(), CommonTestErrors::TooMuchTimeError);
    EXPECT_EQ(f.result.GetErrorDetails(), "DNS resolution exceeded total test timeout.");
    EXPECT_EQ(f.result.GetHostAddress(), "127.0.0.1");
    EXPECT_FALSE(bool(f.result.GetConnectDuration())) << "libcurl was never called";
}

TEST(FtpTestCurlSessionTest, RefusedConnectionIsMappedAndTimed)
{
    Fixture f;
    // ::1 on port 1 is refused at once; the host address is kept in its textual IPv6 form, and a
    // connect duration is recorded while SSL and login durations are not.
    f.dns.answer = "::1";
    EXPECT_NE(f.Connect(f.Policy("target", kClosedLoopbackPort)), "");
    EXPECT_EQ(f.result.GetError(), CommonTestErrors::UnknownConnectFailureError);
    EXPECT_EQ(f.result.GetErrorDetails(), curl_easy_strerror(CURLE_COULDNT_CONNECT));
    EXPECT_EQ(f.result.GetHostAddress(), "::1");
    EXPECT_TRUE(bool(f.result.GetConnectDuration()));
    EXPECT_FALSE(bool(f.result.GetSslDuration()));
    EXPECT_FALSE(bool(f.result.GetLoginDuration())) << "no login without a connection";
}

// Without a proxy, BuildConnectSettingsApplier needs a resolve rule that pins the host to the
// resolved address; with a proxy URL it must be given none.
TEST(FtpTestCurlSessionTest, ConnectSettingsMustMatchTheFlow)
{
    Fixture f;
    const auto direct = f.Policy("127.0.0.1", 21);
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<QelLibrary::XInvalidOperationError>(
        [&] { Ftp::Curl::BuildConnectSettingsApplier("ftp://x/", nullptr, direct); },
        "Invalid operation: Direct flow requires a destination resolve rule."));
    auto proxied = f.Policy("127.0.0.1", 21);
    proxied.SetProxyUrl("http://127.0.0.1:3128");
    // A one-entry curl_slist in CURLOPT_RESOLVE's host:port:address form, built with the
    // command-list helper.
    const Ftp::Curl::CurlSlistPointer rules = Ftp::Curl::CreateCurlCommandList("x:21:127.0.0.1");
    EXPECT_TRUE(TestSupport::ThrowsWithMessage<QelLibrary::XInvalidOperationError>(
        [&] { Ftp::Curl::BuildConnectSettingsApplier("ftp://x/", rules.get(), proxied); },
        "Invalid operation: Proxy flow must not set a destination resolve rule."));
}

TEST(CurlDebugTraceTest, AuthorizationHeadersAreMaskedWhateverTheirCase)
{
    // Each line holding an authorization header name and a colon, in any letter case, is replaced
    // by ">>MASKED<<"; its "\r\n" becomes a bare "\n", and other lines pass through unchanged.
    EXPECT_EQ(
        Ftp::Curl::MaskAuthorizationHeaderLines("CONNECT 127.0.0.1:21 HTTP/1.1\r\n"
                                                "Host: 127.0.0.1:21\r\n"
                                                "Proxy-Authorization: Basic cXVzZXI6cXBhc3M=\r\n"
                                                "authorization: bearer abc\r\n"
                                                "User-Agent: x\r\n"),
        "CONNECT 127.0.0.1:21 HTTP/1.1\r\nHost: 127.0.0.1:21\r\n>>MASKED<<\n>>MASKED<<\nUser-Agent: x\r\n");
    EXPECT_EQ(Ftp::Curl::MaskAuthorizationHeaderLines("PROXY-AUTHORIZATION:x"), ">>MASKED<<");
    // Without a colon the line is not taken as a header and stays as it is.
    EXPECT_EQ(Ftp::Curl::MaskAuthorizationHeaderLines("Authorization without colon"),
              "Authorization without colon");
}

// Outgoing headers and informational text are logged at Debug with a "curl: " prefix and marked
// sanitized. Payload chunks and calls without a sink log nothing, and every call returns 0.
TEST(CurlDebugTraceTest, ProtocolTextGoesToTheMaskingWriteAndPayloadIsIgnored)
{
    TestSupport::RecordingLogger logger;
    Ftp::Curl::CurlTraceSink sink(&logger);
    char header[] = "Proxy-Authorization: Basic cXVzZXI6cXBhc3M=\r\n";
    char text[] = "Connected to 127.0.0.1\n";
    char payload[] = "binary";
    EXPECT_EQ(
        Ftp::Curl::CurlDebugLoggerCallback(nullptr, CURLINFO_HEADER_OUT, header, sizeof(header) - 1, &sink),
        0);
    EXPECT_EQ(Ftp::Curl::CurlDebugLoggerCallback(nullptr, CURLINFO_TEXT, text, sizeof(text) - 1, &sink), 0);
    EXPECT_EQ(
        Ftp::Curl::CurlDebugLoggerCallback(nullptr, CURLINFO_DATA_IN, payload, sizeof(payload) - 1, &sink),
        0);
    EXPECT_EQ(Ftp::Curl::CurlDebugLoggerCallback(nullptr, CURLINFO_TEXT, text, sizeof(text) - 1, nullptr), 0);
    ASSERT_EQ(logger.entries.size(), 2u);
    EXPECT_TRUE(logger.entries[0].sanitized);
    EXPECT_EQ(logger.entries[0].level, QelLibrary::QelLogger::LogLevelEnum::Debug);
    EXPECT_EQ(logger.entries[0].message, "curl: >>MASKED<<\n");
    EXPECT_EQ(logger.entries[1].message, "curl: Connected to 127.0.0.1\n");
}

// A flooding server must not flood the log: lines are cut once the masking has seen them whole, and the
// trace of one run is bounded.
TEST(CurlDebugTraceTest, LongLinesAreCutAfterMaskingAndTheTraceOfARunIsBounded)
{
    auto output = std::make_shared<TestSupport::RecordingOutputHandler>();
    // A real Logger with a sanitization hint is used, so masking of the hint text can be seen in
    // what reaches the output.
    QelLibrary::QelLogger::Logger logger(output,
                                         std::make_shared<QelLibrary::QelLogger::UtcTimestampProvider>());
    logger.SetLogLevelCutoff(QelLibrary::QelLogger::LogLevelEnum::Debug);
    logger.SetSanitizationHints({"Zx9Secret"});
    Ftp::Curl::CurlTraceSink sink(&logger);

    // The hint sits across the point where the line is cut, so masking must see the whole line
    // first or a fragment of it would survive.
    sink.Write(std::string(1020, 'g') + "Zx9Secret" + std::string(3000, 'g') + "\n");  // across the cut
    // A 5001-byte line keeps its head and ends with a count of the bytes cut.
    sink.Write(std::string(5000, 'x') + "\n");
    ASSERT_EQ(output->writes.size(), 2u);
    EXPECT_NE(output->writes[0].find(">>MASKED<<"), std::string::npos);
    EXPECT_EQ(output->writes[0].find("Zx9"), std::string::npos);
    EXPECT_NE(output->writes[1].find("xxx [... 3982 more bytes cut]\n"), std::string::npos)
        << output->writes[1];

    // 40 writes of 64 KiB make 2,621,440 bytes, well past the 1,048,576-byte budget named in the
    // final notice. Exactly one notice appears and it is the last write, while every line stays
    // under 1200 bytes.
    const std::string flood(64 * 1024, 'f');
    for (int chunk = 0; chunk < 40; ++chunk)
    {
        sink.Write(flood);
    }
    size_t omitted = 0;
    for (const std::string& line : output->writes)
    {
        EXPECT_LT(line.size(), 1200u);
        omitted += line.find("the rest of it is omitted") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(omitted, 1u);
    EXPECT_NE(output->writes.back().find(
                  "curl: the trace of this run passed 1048576 bytes; the rest of it is omitted."),
              std::string::npos);
}
