#pragma once

#include <curl/curl.h>

#include <string>

#include "Ftp/FtpTestEnums.h"

namespace Ftp::Curl
{
// Classifies a failed libcurl perform into an error key and a readable details text. `handle` may be null;
// with a handle, the server's last FTP reply refines the key for FTP and FTPS.
void MapCurlStatusToTestStatusCode(FtpTestOperation operation, FtpTestProtocol protocol, CURLcode code,
                                   std::string& errorKey, std::string& errorDetails, void* handle);

// The same classification with the server's last reply code given (0 when unknown).
void ClassifyCurlFailure(FtpTestOperation operation, FtpTestProtocol protocol, CURLcode code, long reply,
                         std::string& errorKey, std::string& errorDetails);
}  // namespace Ftp::Curl
