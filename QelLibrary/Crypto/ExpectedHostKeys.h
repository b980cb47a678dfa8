#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "QelLibrary/Crypto/HostKeyFingerprint.h"
#include "QelLibrary/Crypto/SshHostKey.h"

namespace QelLibrary::Crypto
{
// The host keys a test accepts, from the operator's comma-separated list of fingerprints (several allow a
// key rotation). Without a list every key is accepted, as before the check existed.
class ExpectedHostKeys
{
public:
    ExpectedHostKeys() = default;

    // An empty or blank text is no list. A malformed item throws XBrokenInvariantsError naming its position
    // (1 for the first), never its text: a fingerprint in a log is no secret, but an item could be anything.
    static ExpectedHostKeys Parse(std::string_view list);

    bool IsConfigured() const { return !m_fingerprints.empty(); }
    bool Accepts(const HostKeyFingerprint& fingerprint) const;
    // The items in OpenSSH's spelling, comma-separated, for the policy's text form.
    std::string ToString() const;

    // The error details when `key` is not accepted.
    static std::string MismatchDetails(const SshHostKey& key);

private:
    std::vector<HostKeyFingerprint> m_fingerprints;
};
}  // namespace QelLibrary::Crypto
