/*
 * Ties libcurl's global initialisation and cleanup to one object's lifetime.
 */
#include "Ftp/Curl/CurlLibrary.h"

#include <curl/curl.h>

#include <string>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace Ftp::Curl
{
CurlLibrary::CurlLibrary()
{
    // All of libcurl's global subsystems are initialised.
    const CURLcode code = curl_global_init(CURL_GLOBAL_ALL);
    if (code != CURLE_OK)
    {
        throw QelLibrary::XBrokenInvariantsError(
            std::string("Failed to initialize libcurl global state. Curl error: ") +
            curl_easy_strerror(code));
    }
}

CurlLibrary::~CurlLibrary()
{
    // Each successful construction is matched by one cleanup here.
    curl_global_cleanup();
}
}  // namespace Ftp::Curl
