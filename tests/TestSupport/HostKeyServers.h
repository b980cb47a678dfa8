#pragma once

#include <string>
#include <vector>

#include "TestSupport/ServersEnvironment.h"

namespace TestSupport
{
// The test sshd instances that present one host key type each (see scripts/servers): the environment key of
// the port, the public key file in QEL_SSH_HOST_KEYS, and the algorithm name SSH gives the key.
struct HostKeyServer
{
    std::string portKey;
    std::string publicKeyFile;
    std::string type;
};

inline const std::vector<HostKeyServer>& HostKeyServers()
{
    static const std::vector<HostKeyServer> servers = {
        {"QEL_SSH_PORT", "host_ecdsa_key.pub", "ecdsa-sha2-nistp256"},
        {"QEL_SSH_ED25519_PORT", "host_ed25519_key.pub", "ssh-ed25519"},
        {"QEL_SSH_RSA_HOST_KEY_PORT", "host_rsa_key.pub", "ssh-rsa"},
    };
    return servers;
}

// The identity tests log in to the real servers and to the impostors the same two ways: the test user with
// its password, or the key-only user with its ed25519 key.
class IdentityServersTest : public ServersTest
{
protected:
    std::string Env(const std::string& key) const { return Servers().Get(key); }

    std::vector<std::string> PasswordLogin() const
    {
        return {"-n", Env("QEL_USER"), "-p", Env("QEL_PASSWORD")};
    }
    std::vector<std::string> KeyLogin() const
    {
        return {"-n", Env("QEL_KEY_USER"), "-K", Env("QEL_KEY_DIR") + "/ed25519"};
    }
};

// A fingerprint that no test server has (the SHA-256 of nothing).
inline constexpr char kStrangerFingerprint[] = "SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU";

// The runs of a host key table, for a key whose `ssh-keygen -l` fingerprint is `openSsh` (`hex` in hex):
// without a list, with the key in either spelling (the long flag `longFlag` for the second), as the second
// item of a list, and with a stranger's key only, which alone is refused.
struct FingerprintCase
{
    std::vector<std::string> flags;
    bool accepted;
};

inline std::vector<FingerprintCase> FingerprintCases(const std::string& longFlag, const std::string& openSsh,
                                                     const std::string& hex)
{
    return {
        {{}, true},
        {{"-H", openSsh}, true},
        {{longFlag, hex}, true},
        {{"-H", std::string(kStrangerFingerprint) + "," + openSsh}, true},
        {{"-H", kStrangerFingerprint}, false},
    };
}
}  // namespace TestSupport
