// The FTP monitor started with arguments (NUL-separated in the input), up to the finished policy.
#include "FtpPolicyFuzzing.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const Fuzz::ArgumentVector arguments("ftp_monitor", data, size);
    Fuzz::BuildFtpPolicy("", arguments.Count(), arguments.Values());
    return 0;
}
