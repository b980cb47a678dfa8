// A target URL and a proxy URL, as a user would paste them.
#include "Ftp/FtpProxyUrl.h"
#include "FuzzSupport.h"
#include "QelLibrary/Networking/UrlComponentsFactory.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text = Fuzz::AsText(data, size);
    // The same text goes to both parsers; a broken-invariants error is their refusal of an
    // unusable URL, and any other exception aborts.
    Fuzz::ExpectOnly<QelLibrary::XBrokenInvariantsError>::Run(
        [&]
        {
            std::unique_ptr<QelLibrary::Networking::UrlComponents> url;
            QelLibrary::Networking::UrlComponentsFactory().Create(text, url);
        });
    Fuzz::ExpectOnly<QelLibrary::XBrokenInvariantsError>::Run(
        [&]
        {
            const Ftp::FtpProxyUrl proxy(text);
            // Called on every proxy text that was accepted, so the removal of user information
            // runs as well.
            proxy.GetOriginalValueWithoutUserInformation();
        });
    return 0;
}
