#pragma once

#include <curl/curl.h>

#include "Ftp/Curl/IFtpTestCurlSession.h"
#include "Ftp/FtpTestEnums.h"
#include "Ftp/FtpTestResult.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "QelLibrary/QelDomain/Milliseconds.h"

// The frame every operation command runs in: one timed perform on the shared session, and the classification
// of its failure.
namespace Ftp::Curl
{
struct TimedPerform
{
    CURLcode code;
    QelLibrary::QelDomain::Milliseconds duration;
};

// Performs once with the operation's settings and measures the whole perform with a steady clock.
TimedPerform PerformTimed(IFtpTestCurlSession& session, const IFtpTestCurlSession::SettingsApplier& settings,
                          const QelLibrary::QelDomain::Deadline& deadline);

// Records the error key and details of a failed perform; does nothing for CURLE_OK.
void RecordCurlFailure(FtpTestOperation operation, FtpTestProtocol protocol, CURLcode code,
                       IFtpTestCurlSession& session, FtpTestResult& result);

// Sets an option with curl_easy_setopt itself, failing with the same messages as CurlSetOption.
void SetCurlOptionDirectly(void* handle, CURLoption option, long value);
void SetCurlOptionDirectly(void* handle, CURLoption option, const char* value);
void SetCurlOptionDirectly(void* handle, CURLoption option, void* value);
}  // namespace Ftp::Curl
