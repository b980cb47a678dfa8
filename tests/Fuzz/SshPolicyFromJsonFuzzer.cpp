// The SSH monitor started without arguments: one line of JSON on standard input, up to the finished policy.
#include "FuzzSupport.h"
#include "SshPolicyFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const char* const argv[] = {"ssh_monitor", nullptr};
    Fuzz::BuildSshPolicy(Fuzz::FirstLine(data, size), 1, argv);
    return 0;
}
