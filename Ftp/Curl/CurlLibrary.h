#pragma once

namespace Ftp::Curl
{
// Keeps libcurl's global state initialised for as long as it lives; libcurl counts initialisations, so owners
// may nest. A failed initialisation throws XBrokenInvariantsError.
class CurlLibrary
{
public:
    CurlLibrary();
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
};
}  // namespace Ftp::Curl
