// The SSH monitor started with arguments (NUL-separated in the input), up to the finished policy.
#include "FuzzSupport.h"
#include "SshPolicyFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const Fuzz::ArgumentVector arguments("ssh_monitor", data, size);
    Fuzz::BuildSshPolicy("", arguments.Count(), arguments.Values());
    return 0;
}
