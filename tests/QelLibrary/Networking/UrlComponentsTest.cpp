#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QelLibrary/Networking/UrlComponents.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::Networking::EnsureValidPortNumber;
using QelLibrary::Networking::UrlComponents;
using QelLibrary::Networking::UrlComponentsFactory;
using TestSupport::ThrowsWithMessage;

namespace
{
const std::string PortPrefix = "UrlComponents: Port must be a number between 1 and 65'535. ";
const std::string BracketMessage =
    "Ipv6 hostname must be enclosed within square-brackets([<host>]). Invalid url provided:";
const std::string Ipv6Message = "Host is supposed to be an IPv6 literal but it's not. host: ";

struct ParsedCase
{
    std::string url;
    std::string scheme;
    std::string host;
    std::string portText;
    uint16_t portNumber;
    std::string path;
};

struct RejectedCase
{
    std::string url;
    std::string message;
};

std::unique_ptr<UrlComponents> Parse(const std::string& url)
{
    std::unique_ptr<UrlComponents> components;
    UrlComponentsFactory().Create(url, components);
    return components;
}
}  // namespace

TEST(UrlComponentsFactoryTest, SplitsWellFormedUrls)
{
    const std::vector<ParsedCase> cases = {
        {"ftp://name:2121/dir/file.bin", "ftp", "name", "2121", 2121, "/dir/file.bin"},
        {"kq-sftp://[::1]:22/a", "kq-sftp", "::1", "22", 22, "/a"},
        {"ftp://fe80::1/x", "ftp", "fe80::1", "", 0, "/x"},
        {"ftp://fe80::1:21/x", "ftp", "fe80::1:21", "", 0, "/x"},
        {"ftp://[::1]", "ftp", "::1", "", 0, ""},
        {"ftp://[::1]:", "ftp", "::1", "", 0, ""},
        {"ftp://host:", "ftp", "host", "", 0, ""},
        {"ftp://host?x=1#f", "ftp", "host", "", 0, ""},
        {"ftp://host/p?x", "ftp", "host", "", 0, "/p"},
        {"ftp://host/p#frag/more", "ftp", "host", "", 0, "/p"},
        {"user:secret@host/p", "", "host", "", 0, "/p"},
        {"FTP://user@Host:0021/Dir", "FTP", "Host", "21", 21, "/Dir"},
        {"127.0.0.1:65535", "", "127.0.0.1", "65535", 65535, ""},
        {"sftp+x.1://h/%41%20b/", "sftp+x.1", "h", "", 0, "/%41%20b/"},
        {"1ftp://h", "1ftp", "h", "", 0, ""},
        // An '@' in the path is part of the file name, not user information.
        {"ftp://host/upload/report@2024.csv", "ftp", "host", "", 0, "/upload/report@2024.csv"},
        {"ftp://u@host/a@b", "ftp", "host", "", 0, "/a@b"},
        // The user information ends at the last '@' before the host: a password may hold '@', '?' or '#'.
        {"kq-ftp://u:Pw@rd12@127.0.0.1:2121/x", "kq-ftp", "127.0.0.1", "2121", 2121, "/x"},
        {"u:a@b@c@host:21", "", "host", "21", 21, ""},
        {"ftp://u:p?w#d@host/f?q", "ftp", "host", "", 0, "/f"},
        {"ftp://u:p@w@[::1]:21/a@b", "ftp", "::1", "21", 21, "/a@b"},
    };
    for (const ParsedCase& expected : cases)
    {
        SCOPED_TRACE(expected.url);
        const auto components = Parse(expected.url);
        ASSERT_NE(components, nullptr);
        EXPECT_EQ(components->GetScheme(), expected.scheme);
        EXPECT_EQ(components->GetHost(), expected.host);
        EXPECT_EQ(components->GetPortAsString(), expected.portText);
        EXPECT_EQ(components->GetPortAsNumber(), expected.portNumber);
        EXPECT_EQ(components->GetAbsolutePath(), expected.path);
    }
}

TEST(UrlComponentsFactoryTest, RemovesUserInformationTheWayItIsParsed)
{
    const std::pair<std::string, std::string> cases[] = {
        {"kq-ssh://u:Zx9SecretQ@127.0.0.1:0", "kq-ssh://127.0.0.1:0"},
        {"kq-ftp://u:Pw@rd12@127.0.0.1:2121/x@y", "kq-ftp://127.0.0.1:2121/x@y"},
        {"u:p#w@host:x", "host:x"},
        {"ftp://host/a@b", "ftp://host/a@b"},
        {"host", "host"},
        {"ftp://u:pw@", "ftp://"},
    };
    for (const auto& [url, shown] : cases)
    {
        EXPECT_EQ(QelLibrary::Networking::RemoveUserInformation(url), shown) << url;
    }
}

// Whatever is wrong with a URL, the message never shows its user information.
TEST(UrlComponentsFactoryTest, MessagesNeverCarryUserInformation)
{
    for (const std::string url : {"kq-ftp://u:Zx9SecretQ@host:99999/x", "kq-ftp://u:Zx9SecretQ@host:2x1",
                                  "kq-ftp://u:Zx9#SecretQ@host:0", "u:Zx9?SecretQ@[::1",
                                  "u:Zx9SecretQ@h:1:2/x", "Zx9SecretQ@[x]", "a:Zx9SecretQ@"})
    {
        try
        {
            Parse(url);
            ADD_FAILURE() << "accepted " << url;
        }
        catch (const QelLibrary::XBrokenInvariantsError& error)
        {
            EXPECT_EQ(std::string(error.what()).find("Zx9"), std::string::npos) << error.what();
        }
    }
}

TEST(UrlComponentsFactoryTest, RejectsMalformedUrlsWithTheFirstFaultMet)
{
    const std::vector<RejectedCase> cases = {
        {"", "URL string is empty."},
        {"ftp://", "No hostname. Invalid URL: ftp://"},
        {"ftp://?a", "Url starts with query or fragment. No hostname present."},
        {"ftp://#a", "Url starts with query or fragment. No hostname present."},
        {"ftp://user:pw@", "Url ends after userinfo details. No hostname present."},
        {"ftp://user@/x", "Host and port string is empty."},
        {"ftp:///file", "Host and port string is empty."},
        {"ftp://[]/x", Ipv6Message},
        {"ftp://[::1/x", BracketMessage + "[::1"},
        {"ftp://[", BracketMessage + "["},
        {"ftp://[::1]2121/x", BracketMessage + "[::1]2121"},
        {"ftp://[127.0.0.1]/x", Ipv6Message + "127.0.0.1"},
        {"ftp://fe80::1::2/x", Ipv6Message + "fe80::1::2"},
        {"ftp://host:21:22/x", Ipv6Message + "host:21:22"},
        {"f_tp://host", "Scheme contains invalid characters: f_tp"},
        {":21/x", "Host cannot be empty."},
        {"ftp://host:0/x", PortPrefix + "Port number out of range. Provided: 0"},
        {"ftp://host:65536", PortPrefix + "Port number out of range. Provided: 65536"},
        {"ftp://host:+21", PortPrefix + "Port contains non-digit characters. Value: (+21)"},
        {"ftp://[::1]:2 1/x", PortPrefix + "Port contains non-digit characters. Value: (2 1)"},
    };
    for (const RejectedCase& rejected : cases)
    {
        SCOPED_TRACE(rejected.url);
        std::unique_ptr<UrlComponents> out;
        EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
            [&] { UrlComponentsFactory().Create(rejected.url, out); }, rejected.message));
        EXPECT_EQ(out, nullptr);
    }
}

TEST(UrlComponentsFactoryTest, ReplacesThePreviousRecordOnlyOnSuccess)
{
    UrlComponentsFactory factory;
    std::unique_ptr<UrlComponents> out;
    factory.Create("ftp://first/a", out);
    const UrlComponents* first = out.get();

    EXPECT_THROW(factory.Create("ftp://second:99999/a", out), XBrokenInvariantsError);
    ASSERT_EQ(out.get(), first);
    EXPECT_EQ(out->GetHost(), "first");

    factory.Create("ftp://second/b", out);
    EXPECT_EQ(out->GetHost(), "second");
}

TEST(UrlComponentsTest, ConstructorsValidateAndNormalise)
{
    const UrlComponents withRelativePath("", "h", "", "a/b");
    EXPECT_EQ(withRelativePath.GetAbsolutePath(), "/a/b");
    EXPECT_EQ(withRelativePath.GetPortAsNumber(), 0);
    EXPECT_EQ(withRelativePath.GetPortAsString(), "");

    const UrlComponents threeParts("sftp", "h", "00022");
    EXPECT_EQ(threeParts.GetPortAsString(), "22");
    EXPECT_EQ(threeParts.GetAbsolutePath(), "");

    const UrlComponents hostOnly("h");
    EXPECT_EQ(hostOnly.GetScheme(), "");
    EXPECT_EQ(hostOnly.GetHost(), "h");

    EXPECT_TRUE(
        ThrowsWithMessage<XBrokenInvariantsError>([] { UrlComponents(""); }, "Host cannot be empty."));
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>([] { UrlComponents("ft p", "h", ""); },
                                                          "Scheme contains invalid characters: ft p"));
    EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>(
        [] { UrlComponents("ftp", "h", "x"); },
        PortPrefix + "Port contains non-digit characters. Value: (x)"));
}

TEST(UrlComponentsTest, EqualityIgnoresOnlyThePortSpelling)
{
    const UrlComponents reference("ftp", "h", "21", "/p");
    EXPECT_EQ(reference, UrlComponents("ftp", "h", "021", "p"));
    EXPECT_NE(reference, UrlComponents("FTP", "h", "21", "/p"));
    EXPECT_NE(reference, UrlComponents("ftp", "H", "21", "/p"));
    EXPECT_NE(reference, UrlComponents("ftp", "h", "22", "/p"));
    EXPECT_NE(reference, UrlComponents("ftp", "h", "", "/p"));
    EXPECT_NE(reference, UrlComponents("ftp", "h", "21", "/P"));
}

TEST(EnsureValidPortNumberTest, AcceptsOneToMaximumAndNamesEachFault)
{
    for (const std::string port : {"1", "21", "65535", "00080"})
    {
        EXPECT_NO_THROW(EnsureValidPortNumber(port)) << port;
    }
    const std::string tooLong(23, '9');
    const std::vector<RejectedCase> cases = {
        {"", "UrlComponents: Port cannot be empty."},
        {"-1", PortPrefix + "Port contains non-digit characters. Value: (-1)"},
        {" 21", PortPrefix + "Port contains non-digit characters. Value: ( 21)"},
        {"0x15", PortPrefix + "Port contains non-digit characters. Value: (0x15)"},
        {tooLong, PortPrefix + "stoul Provided port: " + tooLong},
        {"0", PortPrefix + "Port number out of range. Provided: 0"},
        {"000", PortPrefix + "Port number out of range. Provided: 000"},
        {"65536", PortPrefix + "Port number out of range. Provided: 65536"},
        {"4294967296", PortPrefix + "Port number out of range. Provided: 4294967296"},
    };
    for (const RejectedCase& rejected : cases)
    {
        EXPECT_TRUE(ThrowsWithMessage<XBrokenInvariantsError>([&] { EnsureValidPortNumber(rejected.url); },
                                                              rejected.message))
            << rejected.url;
    }
}
