#include <gtest/gtest.h>

#include "Ftp/FtpProxyUrl.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/ThrowsWithMessage.h"

using Ftp::FtpProxyUrl;
using QelLibrary::XBrokenInvariantsError;

TEST(FtpProxyUrlTest, EmptyValueMeansNoProxy)
{
    const FtpProxyUrl proxy("");
    EXPECT_FALSE(proxy.IsConfigured());
    EXPECT_EQ(proxy.GetOriginalValue(), "");
    EXPECT_EQ(proxy.GetEffectiveCurlUrl(), "");
    EXPECT_FALSE(FtpProxyUrl().IsConfigured());
}

TEST(FtpProxyUrlTest, EffectiveUrlIsSchemeHostAndPort)
{
    const std::pair<std::string, std::string> rows[] = {
        {"proxy.local", "http://proxy.local:80"},
        {"proxy.local:3128", "http://proxy.local:3128"},
        {"https://proxy.local", "https://proxy.local:443"},
        {"http://proxy.local:443", "http://proxy.local:443"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"[::1]", "http://[::1]:80"},
        {"http://user:secret@proxy.local:3128/some/path?query=1#part", "http://proxy.local:3128"},
    };
    for (const auto& [value, effective] : rows)
    {
        const FtpProxyUrl proxy(value);
        EXPECT_TRUE(proxy.IsConfigured()) << value;
        EXPECT_EQ(proxy.GetOriginalValue(), value);
        EXPECT_EQ(proxy.GetEffectiveCurlUrl(), effective) << value;
    }
}

TEST(FtpProxyUrlTest, RefusesOtherSchemesAndUnparsableValues)
{
    const std::string unsupported =
        "Unsupported FTP proxy URL scheme. Only http, https, and schemeless HTTP proxy URLs are supported.";
    const std::pair<std::string, std::string> rows[] = {
        {"HTTP://proxy.local:3128", unsupported},
        {"socks5://proxy.local:1080", unsupported},
        {"http://", "No hostname. Invalid URL: http://"},
        {"http://proxy.local:0",
         "UrlComponents: Port must be a number between 1 and 65'535. Port number out of "
         "range. Provided: 0"},
    };
    for (const auto& [value, message] : rows)
    {
        EXPECT_TRUE(TestSupport::ThrowsWithMessage<XBrokenInvariantsError>([&] { FtpProxyUrl proxy(value); },
                                                                           message));
    }
}

TEST(FtpProxyUrlTest, UserInformationCanBeLeftOutOfTheSuppliedValue)
{
    const std::pair<std::string, std::string> rows[] = {
        {"http://user:secret@proxy.local:3128", "http://proxy.local:3128"},
        {"user:secret@proxy.local:3128", "proxy.local:3128"},
        {"https://user:p@ss@proxy.local", "https://proxy.local"},
        {"http://proxy.local:3128", "http://proxy.local:3128"},
        {"", ""},
    };
    for (const auto& [value, shown] : rows)
    {
        EXPECT_EQ(FtpProxyUrl(value).GetOriginalValueWithoutUserInformation(), shown) << value;
    }
}
