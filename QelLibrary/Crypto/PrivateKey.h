#pragma once

#include <string>
#include <string_view>

#include "QelLibrary/QelDomain/SensitiveString.h"

namespace QelLibrary::Crypto
{
// A private key for SSH login with its passphrase, checked as far as it can be without a server: its format
// (OpenSSH, or PEM as PKCS#1, PKCS#8 or SEC1), its type and, where the key is protected, that a passphrase
// is there (for PEM keys also that it is the right one; an OpenSSH key's passphrase is only tried at login).
// Key text and passphrase are secrets: they are held as SensitiveString and never quoted in a message.
class PrivateKey
{
public:
    using SensitiveString = QelDomain::SensitiveString;

    // No key.
    PrivateKey() = default;

    // Throws XBrokenInvariantsError whose message, starting with "The private key cannot be used: ", says
    // why the key cannot be used. Line ends may be CR LF; the held text has LF ones.
    static PrivateKey Parse(std::string_view text, std::string_view passphrase);

    bool IsGiven() const { return !m_text.IsEmpty(); }
    const SensitiveString& GetText() const { return m_text; }
    const SensitiveString& GetPassphrase() const { return m_passphrase; }
    // The key's SSH algorithm name: ssh-ed25519, ecdsa-sha2-nistp256 (384, 521) or ssh-rsa.
    const std::string& GetAlgorithm() const { return m_algorithm; }
    bool IsEncrypted() const { return m_encrypted; }
    // The public key as an authorized_keys line ("ssh-ed25519 AAAA..."), read from an OpenSSH key's
    // container; empty for a PEM key. Given to libssh2, it spares the library unlocking the key a second time
    // only to derive its public half (the passphrase's key derivation takes about half a second).
    const std::string& GetPublicKeyLine() const { return m_publicKeyLine; }

    // The details of a login in which the server refused this key; for an RSA key they tell that the server
    // may refuse the SHA-1 signatures (ssh-rsa) that are all the SSH library can make.
    std::string RefusalDetails() const;

    // The details of a login in which the SSH library could not use this key, from the library's message
    // (empty, or KeyCouldNotSignMessage, for a key it could not unlock: a wrong passphrase of an OpenSSH
    // key).
    std::string UnusableAtLoginDetails(std::string_view libraryMessage) const;

private:
    SensitiveString m_text;
    SensitiveString m_passphrase;
    std::string m_algorithm;
    std::string m_publicKeyLine;
    bool m_encrypted = false;
};

// What a login says when the key was only found unusable there (a wrong passphrase of an OpenSSH key).
inline constexpr char KeyUnusableAtLoginPrefix[] = "The private key could not be used: ";
// libssh2's message when the key that the server would accept could not sign (it could not be unlocked).
inline constexpr char KeyCouldNotSignMessage[] = "Callback returned error";
}  // namespace QelLibrary::Crypto
