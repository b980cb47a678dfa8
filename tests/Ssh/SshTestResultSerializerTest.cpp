/*
 * Checks the JSON the SSH result serializer writes, byte for byte where the layout matters.
 * Serialize builds the serializer through its factory and writes each result twice, once as a
 * returned string and once streamed, and fails if the two differ; MetricDataOf picks out the
 * metric object. The expected documents show the layout: measurements sit under MonitorResults,
 * StepResults, Metrics and MetricData with keys in sorted order, errors go in the step's
 * OtherData, and a member appears only when its value is set. The last tests cover output that is
 * not valid UTF-8 and how the text of the command return code is read as a number.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "QelLibrary/QelDomain/DataKeys/CommonTestErrors.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"
#include "QelLibrary/Serialization/XJsonError.h"
#include "Ssh/SshTestErrorKeys.h"
#include "Ssh/SshTestResultSerializer.h"
#include "Ssh/SshTestResultSerializerFactory.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::QelDomain::Milliseconds;
using QelLibrary::Serialization::XJsonError;
using Ssh::SshTestResult;
using TestSupport::ThrowsWithMessage;

namespace
{
std::string Serialize(const SshTestResult& result)
{
    Ssh::SshTestResultSerializerFactory factory(
        std::make_shared<QelLibrary::Serialization::NlohmannJsonWrapperFactory>());
    std::unique_ptr<Ssh::ISshTestResultSerializer> serializer;
    // Create fills the pointer through its out parameter.
    factory.Create(serializer);
    const std::string text = serializer->SerializeToJson(result);
    // The session streams the document instead; both must give the same bytes.
    std::ostringstream streamed;
    // A temporary copy is handed to WriteJson, which leaves result intact for the string
    // comparison.
    serializer->WriteJson(SshTestResult(result), streamed);
    // A mismatch is reported, but the string form is still returned so the caller's own checks
    // also run.
    EXPECT_EQ(streamed.str(), text);
    return text;
}

nlohmann::json MetricDataOf(const SshTestResult& result)
{
    return nlohmann::json::parse(
        Serialize(result))["MonitorResults"][0]["StepResults"][0]["Metrics"][0]["MetricData"];
}

// What the client has recorded once the server accepted the login.
SshTestResult AuthenticatedResult()
{
    SshTestResult result;
    result.SetTestId("t-1");
    result.SetHostName("server.test");
    result.SetPortNumber(22);
    result.SetHostAddress("127.0.0.1");
    result.SetDnsDuration(Milliseconds(1));
    result.SetConnectDuration(Milliseconds(2));
    result.SetBannerExchangeDuration(Milliseconds(3));
    result.SetKeyExchangeDuration(Milliseconds(4));
    result.SetServiceRequestExchangeDuration(Milliseconds(5));
    result.SetAuthenticationDuration(Milliseconds(6));
    result.SetAuthenticationMethod("publickey");
    return result;
}

// The document around the measurements of an authenticated run without error.
std::string AuthenticatedDocument(const std::string& commandMembers)
{
    // Keys come out in sorted order, so the command members, which all start with
    // command-execution, fall between banner-exchange and key-exchange. commandMembers is spliced
    // in at that point and must end with a comma.
    return R"({"MonitorResults":[{"OtherData":{},"StepResults":[{"Metrics":[{"MetricData":{)"
           R"("common.results.host.address":"127.0.0.1","common.results.host.address.port":22,)"
           R"("common.results.host.name":"server.test","common.results.metrics.connect.ms":2,)"
           R"("common.results.metrics.dns.ms":1,"common.test.test-id":"t-1",)"
           R"("kq-ssh.results.metrics.authentication-method":"publickey",)"
           R"("kq-ssh.results.metrics.authentication.ms":6,"kq-ssh.results.metrics.banner-exchange.ms":3,)" +
           commandMembers +
           R"("kq-ssh.results.metrics.key-exchange.ms":4,"kq-ssh.results.metrics.service-request-exchange.ms":5)"
           R"(}}],"OtherData":{},"PageResults":{}}]}],"OtherData":{}})";
}
}  // namespace

TEST(SshTestResultSerializerTest, FailedConnectionHoldsTheTargetTheDurationsSoFarAndTheError)
{
    SshTestResult result;
    result.SetTestId("t-1");
    result.SetHostName("server.test");
    result.SetPortNumber(2222);
    result.SetHostAddress("127.0.0.1");
    result.SetDnsDuration(Milliseconds(2));
    result.SetError(QelLibrary::QelDomain::DataKeys::CommonTestErrors::UnknownConnectFailureError);
    result.SetErrorDetails("Connection refused");

    // Only DNS was timed, so the connect and handshake members are absent; the error key and
    // details go into the step's OtherData, not MetricData.
    EXPECT_EQ(Serialize(result),
              R"({"MonitorResults":[{"OtherData":{},"StepResults":[{"Metrics":[{"MetricData":{)"
              R"("common.results.host.address":"127.0.0.1","common.results.host.address.port":2222,)"
              R"("common.results.host.name":"server.test","common.results.metrics.dns.ms":2,)"
              R"("common.test.test-id":"t-1"}}],)"
              R"("OtherData":{"common.results.error-code":"common.results.error.unknown-connect-failure",)"
              R"("common.results.error-details":"Connection refused"},"PageResults":{}}]}],"OtherData":{}})");
}

TEST(SshTestResultSerializerTest, RunWithEmptyCommandsHasNoCommandMembers)
{
    // No command duration was set, so no command member appears.
    EXPECT_EQ(Serialize(AuthenticatedResult()), AuthenticatedDocument(""));
}

TEST(SshTestResultSerializerTest, CommandWithOutputAndExitStatusThree)
{
    SshTestResult result = AuthenticatedResult();
    result.SetCommandExecutionDuration(Milliseconds(7));
    result.SetCommandExecutionReturnCode("3");
    result.SetCommandExecutionResult("hello\n");
    // Size 6 is the byte count of hello plus its newline, and the return code text becomes the
    // number 3.
    result.SetCommandResultSize(6);

    EXPECT_EQ(Serialize(result),
              AuthenticatedDocument(R"("kq-ssh.results.metrics.command-execution.ms":7,)"
                                    R"("kq-ssh.results.metrics.command-execution.result":"hello\n",)"
                                    R"("kq-ssh.results.metrics.command-execution.result-size.number":6,)"
                                    R"("kq-ssh.results.metrics.command-execution.return-code.number":3,)"));
}

TEST(SshTestResultSerializerTest, CommandWithoutOutputAndStatusZeroHasNeitherSizeNorResult)
{
    SshTestResult result = AuthenticatedResult();
    result.SetCommandExecutionDuration(Milliseconds(0));
    // Output and size were never set, so those members are left out, while a duration of 0 and a
    // status of 0 are still written.
    result.SetCommandExecutionReturnCode("0");

    EXPECT_EQ(Serialize(result),
              AuthenticatedDocument(R"("kq-ssh.results.metrics.command-execution.ms":0,)"
                                    R"("kq-ssh.results.metrics.command-execution.return-code.number":0,)"));
}

TEST(SshTestResultSerializerTest, EmptyResultIsTheBareSkeleton)
{
    EXPECT_EQ(Serialize(SshTestResult()),
              R"({"MonitorResults":[{"OtherData":{},"StepResults":[{"Metrics":[{"MetricData":{}}],)"
              R"("OtherData":{},"PageResults":{}}]}],"OtherData":{}})");
}

// Without a measured execution the other command fields are left over from nothing that ran.
TEST(SshTestResultSerializerTest, CommandMembersNeedTheCommandExecutionDuration)
{
    SshTestResult result;
    result.SetCommandExecutionReturnCode("not a number");
    result.SetCommandExecutionResult("output");
    result.SetCommandResultSize(6);

    // The return code is never parsed here: without a duration the command members are skipped, so
    // even text that is not a number raises no error.
    EXPECT_EQ(MetricDataOf(result), nlohmann::json::object());
}

TEST(SshTestResultSerializerTest, FingerprintIsWrittenAsTextWhenKnown)
{
    SshTestResult result;
    result.SetHostFingerprint("0a1b");

    EXPECT_EQ(MetricDataOf(result),
              nlohmann::json::parse(R"({"kq-ssh.results.metrics.host-fingerprint.hex-encoded":"0a1b"})"));
}

// A command may print any bytes; the document is still written, with U+FFFD for what is not UTF-8.
TEST(SshTestResultSerializerTest, OutputThatIsNotUtf8StillGivesADocument)
{
    SshTestResult result;
    result.SetCommandExecutionDuration(Milliseconds(1));
    // Byte 0xFF cannot occur in UTF-8. The serializer replaces it, and the lone 0xC0 byte in the
    // details, with the three-byte encoding of U+FFFD.
    result.SetCommandExecutionResult("ok\xFF\n");
    result.SetCommandResultSize(4);
    result.SetError(Ssh::SshTestErrorKeys::CommandExecutionFailedError);
    result.SetErrorDetails("bad \xC0 byte");

    const nlohmann::json document = nlohmann::json::parse(Serialize(result));
    const nlohmann::json& step = document["MonitorResults"][0]["StepResults"][0];
    EXPECT_EQ(step["Metrics"][0]["MetricData"]["kq-ssh.results.metrics.command-execution.result"],
              "ok\xEF\xBF\xBD\n");
    // The size stays at 4, as set, even though the replaced text is now 6 bytes long.
    EXPECT_EQ(step["Metrics"][0]["MetricData"]["kq-ssh.results.metrics.command-execution.result-size.number"],
              4);
    EXPECT_EQ(step["OtherData"]["common.results.error-details"], "bad \xEF\xBF\xBD byte");
}

TEST(SshTestResultSerializerTest, ReturnCodeIsReadLikeADecimalSigned64BitNumber)
{
    // As the rows show, leading spaces and a plus sign are accepted and reading stops at the first
    // non-digit, so 12abc gives 12. Both 64-bit limits are accepted exactly.
    const std::pair<std::string, int64_t> rows[] = {
        {"-1", -1},
        {"  +255", 255},
        {"12abc", 12},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775807", INT64_MAX},
    };
    for (const auto& [text, expected] : rows)
    {
        SshTestResult result;
        result.SetCommandExecutionDuration(Milliseconds(1));
        result.SetCommandExecutionReturnCode(text);

        EXPECT_EQ(MetricDataOf(result)["kq-ssh.results.metrics.command-execution.return-code.number"],
                  expected)
            << text;
    }
}

TEST(SshTestResultSerializerTest, ReturnCodeThatIsNoSigned64BitNumberIsAJsonError)
{
    // Text that does not start with a digit, or holds a lone sign, is invalid. A value one past
    // either 64-bit limit is out of range. Both kinds of error throw XJsonError with the text
    // quoted.
    const std::pair<std::string, std::string> rows[] = {
        {"abc", "Invalid command execution return code: abc"},
        {"-", "Invalid command execution return code: -"},
        {"9223372036854775808", "Command execution return code out of range: 9223372036854775808"},
        {"-9223372036854775809", "Command execution return code out of range: -9223372036854775809"},
    };
    for (const auto& [text, message] : rows)
    {
        SshTestResult result;
        result.SetCommandExecutionDuration(Milliseconds(1));
        result.SetCommandExecutionReturnCode(text);

        EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { Serialize(result); }, message)) << text;
    }
}
