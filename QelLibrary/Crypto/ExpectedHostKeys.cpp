/*
 * Builds the set of accepted host keys by splitting the operator's text at commas and parsing each
 * item into a HostKeyFingerprint. It answers membership by equality, treats an empty set as
 * accepting every key, and writes the set and the mismatch text in OpenSSH's fingerprint spelling.
 */
#include "QelLibrary/Crypto/ExpectedHostKeys.h"

#include <algorithm>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/StringUtilities/StringUtilities.h"

namespace QelLibrary::Crypto
{
ExpectedHostKeys ExpectedHostKeys::Parse(std::string_view list)
{
    ExpectedHostKeys expected;
    if (StringUtilities::IsEmptyOrWhitespace(list))
    {
        return expected;
    }
    const std::vector<std::string_view> items = StringUtilities::SplitAt(list, ',');
    for (std::size_t index = 0; index < items.size(); ++index)
    {
        const std::optional<HostKeyFingerprint> fingerprint = HostKeyFingerprint::Parse(items[index]);
        if (!fingerprint)
        {
            throw XBrokenInvariantsError("Expected host key fingerprint number " + std::to_string(index + 1) +
                                         " is malformed: give SHA256: followed by unpadded Base64 (as "
                                         "ssh-keygen -l prints it) or 64 hex digits.");
        }
        // A duplicate item is stored twice, which does no harm because Accepts stops at the first
        // match.
        expected.m_fingerprints.push_back(*fingerprint);
    }
    return expected;
}

bool ExpectedHostKeys::Accepts(const HostKeyFingerprint& fingerprint) const
{
    return !IsConfigured() ||
           std::find(m_fingerprints.begin(), m_fingerprints.end(), fingerprint) != m_fingerprints.end();
}

std::string ExpectedHostKeys::ToString() const
{
    std::string text;
    for (const HostKeyFingerprint& fingerprint : m_fingerprints)
    {
        // A comma goes only between items, so two items give "X,Y" with no trailing comma, and an
        // empty set gives an empty string.
        text += (text.empty() ? "" : ",") + fingerprint.ToOpenSsh();
    }
    return text;
}

std::string ExpectedHostKeys::MismatchDetails(const SshHostKey& key)
{
    return "The server's host key " + key.fingerprint.ToOpenSsh() + " (" + key.type +
           ") matches none of the expected fingerprints.";
}
}  // namespace QelLibrary::Crypto
