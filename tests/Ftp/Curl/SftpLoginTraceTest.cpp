#include "Ftp/Curl/SftpLoginTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ftp/FtpTestErrorKeys.h"
#include "TestSupport/GeneratedKeys.h"

using Ftp::FtpTestResult;
using Ftp::Curl::SftpLoginTrace;
using QelLibrary::Crypto::PrivateKey;

namespace
{
// libcurl's verbose text of the logins seen against the test servers, cut to the lines that matter.
const std::string Offered = "SSH authentication methods available: publickey,password\n";
const std::string KeyOnlyOffered = "SSH authentication methods available: publickey\n";
const std::string KeyFile = "Using SSH private key file '/proc/self/fd/4'\n";
const std::string KeyLoggedIn = "Initialized SSH public key authentication\nAuthentication complete\n";
const std::string KeyRefused =
    "SSH public key authentication failed: Username/PublicKey combination invalid\n";
const std::string KeyUnusable =
    "SSH public key authentication failed: Unable to extract public key from private key file: Wrong "
    "passphrase or invalid/unrecognized private key file format\n";
// With its public half given, the key is offered first and only then found locked: the signature fails.
const std::string KeyCouldNotSign = "SSH public key authentication failed: Callback returned error\n";
const std::string PasswordLoggedIn = "Initialized password authentication\nAuthentication complete\n";

struct Case
{
    std::string description;
    std::string trace;
    CURLcode code;
    bool withKey;
    bool withPassword;
    bool recorded;
    std::string method;
    std::string details;
};

TEST(SftpLoginTraceTest, RecordsTheMethodThatLoggedInOrWhyTheKeyDidNot)
{
    const PrivateKey key = PrivateKey::Parse(TestSupport::GeneratedKeyText("ed25519"), "");
    const std::vector<Case> cases = {
        {"key", KeyOnlyOffered + KeyFile + KeyLoggedIn, CURLE_OK, true, false, true, "publickey", ""},
        {"key refused, password", Offered + KeyFile + KeyRefused + PasswordLoggedIn, CURLE_OK, true, true,
         true, "password", ""},
        {"password only", Offered + PasswordLoggedIn, CURLE_OK, false, true, true, "password", ""},
        {"key refused", KeyOnlyOffered + KeyFile + KeyRefused, CURLE_LOGIN_DENIED, true, false, true, "",
         "The server refused the public key (ssh-ed25519)."},
        {"key refused, password refused", Offered + KeyFile + KeyRefused, CURLE_LOGIN_DENIED, true, true,
         true, "", "The server refused the public key (ssh-ed25519). The password was refused too."},
        {"key refused, password not offered", KeyOnlyOffered + KeyFile + KeyRefused, CURLE_LOGIN_DENIED, true,
         true, true, "", "The server refused the public key (ssh-ed25519)."},
        {"wrong passphrase", KeyOnlyOffered + KeyFile + KeyUnusable, CURLE_LOGIN_DENIED, true, false, true,
         "",
         "The private key could not be used: Unable to extract public key from private key file: Wrong "
         "passphrase or invalid/unrecognized private key file format"},
        {"wrong passphrase, key offered first", KeyOnlyOffered + KeyFile + KeyCouldNotSign,
         CURLE_LOGIN_DENIED, true, false, true, "", "The private key could not be used: it could not sign."},
        {"password refused, no key", Offered, CURLE_LOGIN_DENIED, false, true, false, "", ""},
        {"no login at all", "", CURLE_COULDNT_CONNECT, true, false, false, "", ""},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.description);
        SftpLoginTrace trace(nullptr);
        // libcurl hands over one line at a time, or several in one piece.
        trace.Scan(row.trace);
        FtpTestResult result;
        EXPECT_EQ(trace.Record(row.code, row.withKey ? key : PrivateKey(), row.withPassword, result),
                  row.recorded);
        EXPECT_EQ(result.GetAuthenticationMethod(), row.method);
        EXPECT_EQ(result.GetErrorDetails(), row.details);
        const bool denied = row.recorded && row.code != CURLE_OK;
        EXPECT_EQ(result.GetError(), denied ? Ftp::FtpTestErrorKeys::CommandFailureAuthenticationError : "");
    }
}
}  // namespace
