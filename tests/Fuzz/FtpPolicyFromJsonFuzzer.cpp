// The FTP monitor started without arguments: one line of JSON on standard input, up to the finished policy.
#include "FtpPolicyFuzzing.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const char* const argv[] = {"ftp_monitor", nullptr};
    Fuzz::BuildFtpPolicy(Fuzz::FirstLine(data, size), 1, argv);
    return 0;
}
