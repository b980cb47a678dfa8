// A proxy bypass list (the first line of the input) and a destination URL checked against it (the rest).
#include <algorithm>

#include "FuzzSupport.h"
#include "QelLibrary/Proxy/BypassList.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string list = Fuzz::FirstLine(data, size);
    const std::string url = Fuzz::AsText(data, size).substr(std::min(size, list.size() + 1));
    Fuzz::ExpectOnly<QelLibrary::XBrokenInvariantsError>::Run(
        [&]
        {
            const QelLibrary::Proxy::BypassList bypassList(list);
            bypassList.IsBypassed(url);
            bypassList.ToString();
        });
    return 0;
}
