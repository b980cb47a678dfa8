/*
 * Checks an SSH private key text before any server is contacted. It normalizes line ends and
 * blanks, finds the first BEGIN/END armour, and routes by label. The "OPENSSH PRIVATE KEY"
 * container is read here: its type and public key line come from the clear public part, and
 * unencrypted keys are checked with their two check numbers. PEM labels go to OpenSSL, which also
 * tries the passphrase. Every rejection throws XBrokenInvariantsError through Refuse with one
 * fixed prefix. Intermediate copies of key text, body, decoded bytes and passphrase are wiped on
 * scope exit, including when Refuse throws.
 */
#include "QelLibrary/Crypto/PrivateKey.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "QelLibrary/Crypto/Base64Codec.h"
#include "QelLibrary/Crypto/XCodecError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::Crypto
{
namespace
{
// The prefix the header promises for every message Parse throws.
constexpr std::string_view kUnusablePrefix = "The private key cannot be used: ";
constexpr std::string_view kOpenSshLabel = "OPENSSH PRIVATE KEY";
// The explicit length keeps the terminating NUL in the view, so the memcmp below checks all 15
// bytes, including it.
constexpr std::string_view kOpenSshMagic{"openssh-key-v1\0", 15};

// Being noreturn lets callers end a branch with Refuse without a following return.
[[noreturn]] void Refuse(std::string_view reason)
{
    throw XBrokenInvariantsError(std::string(kUnusablePrefix).append(reason));
}

// An exact, case-sensitive match. Names built from OpenSSL types, such as "ecdsa on the curve ..."
// or "unknown", never match and are refused.
bool IsSupportedAlgorithm(std::string_view algorithm)
{
    static constexpr std::array<std::string_view, 5> kSupported = {
        "ssh-ed25519", "ecdsa-sha2-nistp256", "ecdsa-sha2-nistp384", "ecdsa-sha2-nistp521", "ssh-rsa"};
    for (const std::string_view supported : kSupported)
    {
        if (algorithm == supported)
        {
            return true;
        }
    }
    return false;
}

void RefuseUnlessSupported(const std::string& algorithm)
{
    if (!IsSupportedAlgorithm(algorithm))
    {
        // The algorithm name comes from the key's public part, or is OpenSSL's name for its type.
        Refuse("its type " + algorithm + " is not supported; use an ed25519, ECDSA or RSA key.");
    }
}

// The text with LF line ends, without leading or trailing blank space, ending in one line feed: the form
// both libssh2's parsers read.
std::string Normalized(std::string_view text)
{
    std::string normalized;
    // The extra byte makes room for the line feed appended after trimming.
    normalized.reserve(text.size() + 1);
    // Every '\r' is dropped wherever it stands, so CR LF line ends become LF.
    for (const char character : text)
    {
        if (character != '\r')
        {
            normalized.push_back(character);
        }
    }
    // Only space, tab and LF count as blank. An all-blank text yields npos and leaves just "\n".
    const size_t first = normalized.find_first_not_of(" \t\n");
    const size_t last = normalized.find_last_not_of(" \t\n");
    const QelDomain::WipeOnExit wipe(normalized);
    std::string trimmed =
        first == std::string::npos ? std::string() : normalized.substr(first, last - first + 1);
    trimmed.push_back('\n');
    return trimmed;
}

// The armour around the key: the label of its first "-----BEGIN " line and the Base64 lines (with headers
// such as "Proc-Type:") up to the matching "-----END " line.
struct Armour
{
    std::string label;
    std::string body;
    bool hasEncryptionHeader = false;
};

// Fills armour and returns true for the first "-----BEGIN <label>-----" line that has a matching
// END line after it; otherwise returns false.
bool ReadArmour(const std::string& text, Armour& armour)
{
    static constexpr std::string_view kBegin = "-----BEGIN ";
    static constexpr std::string_view kDashes = "-----";
    const size_t begin = text.find(kBegin);
    // Only the first occurrence is examined. If it does not open a line, the text is rejected
    // rather than searched further.
    if (begin == std::string::npos || (begin != 0 && text[begin - 1] != '\n'))
    {
        return false;
    }
    const size_t labelStart = begin + kBegin.size();
    const size_t labelEnd = text.find(kDashes, labelStart);
    const size_t lineEnd = text.find('\n', labelStart);
    // The label must close with dashes on the BEGIN line itself.
    if (labelEnd == std::string::npos || lineEnd == std::string::npos || labelEnd > lineEnd)
    {
        return false;
    }
    armour.label = text.substr(labelStart, labelEnd - labelStart);
    // The END line must repeat the BEGIN label exactly; "-----END" with another label is not taken
    // as the end.
    const std::string end = "-----END " + armour.label + "-----";
    const size_t endAt = text.find(end, lineEnd);
    if (endAt == std::string::npos)
    {
        return false;
    }
    size_t start = lineEnd + 1;
    while (start < endAt)
    {
        const size_t stop = text.find('\n', start);
        const std::string_view line(text.data() + start, stop - start);
        // A line with a colon is a header. For example, "Proc-Type: 4,ENCRYPTED" sets the flag and
        // adds nothing to the body.
        if (line.find(':') != std::string_view::npos)
        {
            armour.hasEncryptionHeader = armour.hasEncryptionHeader || line.find("ENCRYPTED") != line.npos;
        }
        else
        {
            // Spaces and tabs inside body lines are dropped so that the Base64 decoder sees one
            // unbroken run.
            for (const char character : line)
            {
                if (character != ' ' && character != '\t')
                {
                    armour.body.push_back(character);
                }
            }
        }
        start = stop + 1;
    }
    return true;
}

// Reads the big-endian fields of the OpenSSH key container.
class WireReader
{
public:
    explicit WireReader(const std::vector<unsigned char>& data) : m_data(data) {}

    // Reads most significant byte first: 00 00 01 02 gives 258. The remaining-size check cannot
    // underflow because the offset never passes the end.
    bool ReadUint32(uint32_t& value)
    {
        if (m_data.size() - m_offset < 4)
        {
            return false;
        }
        value = (uint32_t{m_data[m_offset]} << 24) | (uint32_t{m_data[m_offset + 1]} << 16) |
                (uint32_t{m_data[m_offset + 2]} << 8) | uint32_t{m_data[m_offset + 3]};
        m_offset += 4;
        return true;
    }

    // Reads an SSH string: a 4-byte length, then that many bytes. A length beyond the remaining
    // data fails instead of reading past the end.
    bool ReadString(std::string& value)
    {
        uint32_t length = 0;
        if (!ReadUint32(length) || m_data.size() - m_offset < length)
        {
            return false;
        }
        value.assign(reinterpret_cast<const char*>(m_data.data() + m_offset), length);
        m_offset += length;
        return true;
    }

    bool SkipBytes(size_t count)
    {
        if (m_data.size() - m_offset < count)
        {
            return false;
        }
        m_offset += count;
        return true;
    }

private:
    // A reference, so the vector must outlive the reader.
    const std::vector<unsigned char>& m_data;
    size_t m_offset = 0;
};

// Wipes decoded key material when it goes out of scope.
struct WipedBytes
{
    std::vector<unsigned char> bytes;
    WipedBytes() = default;
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
    // Copying is deleted, so the decoded bytes have one owner and are wiped once, when that owner
    // is destroyed.
    ~WipedBytes() { QelDomain::SecureWipe(reinterpret_cast<char*>(bytes.data()), bytes.size()); }
};

struct OpenSshFacts
{
    std::string algorithm;
    bool encrypted = false;
    std::string publicKeyLine;
};

// The container holds the public key in clear, so the type is known even when the private part is
// encrypted; the passphrase itself can only be tried by libssh2.
OpenSshFacts InspectOpenSshKey(const std::string& body)
{
    WipedBytes decoded;
    try
    {
        Base64Codec::Decode(body, decoded.bytes);
    }
    catch (const XCodecError&)
    {
        Refuse("its OpenSSH key data is not valid Base64.");
    }
    WireReader reader(decoded.bytes);
    OpenSshFacts facts;
    std::string cipher;
    std::string kdf;
    std::string kdfOptions;
    std::string publicKey;
    uint32_t keyCount = 0;
    // The size test guards the memcmp. The reads then follow the container's order: magic, cipher,
    // KDF name, KDF options, key count, public key.
    if (decoded.bytes.size() < kOpenSshMagic.size() ||
        std::memcmp(decoded.bytes.data(), kOpenSshMagic.data(), kOpenSshMagic.size()) != 0 ||
        !reader.SkipBytes(kOpenSshMagic.size()) || !reader.ReadString(cipher) || !reader.ReadString(kdf) ||
        !reader.ReadString(kdfOptions) || !reader.ReadUint32(keyCount) || !reader.ReadString(publicKey))
    {
        Refuse("its OpenSSH key data is damaged.");
    }
    // Only containers holding exactly one key are accepted.
    if (keyCount != 1)
    {
        Refuse("it holds " + std::to_string(keyCount) + " keys instead of one.");
    }
    // The public key blob begins with its own SSH string, the algorithm name.
    std::vector<unsigned char> publicBytes(publicKey.begin(), publicKey.end());
    WireReader publicReader(publicBytes);
    if (!publicReader.ReadString(facts.algorithm))
    {
        Refuse("its OpenSSH key data is damaged.");
    }
    RefuseUnlessSupported(facts.algorithm);
    std::string publicBase64;
    // The whole public blob, Base64-encoded after the name, forms the authorized_keys line.
    Base64Codec::Encode(publicBytes, publicBase64);
    facts.publicKeyLine = facts.algorithm + " " + publicBase64;
    // Any cipher other than "none" counts as encrypted.
    facts.encrypted = cipher != "none";
    std::string privatePart;
    const QelDomain::WipeOnExit wipePrivatePart(privatePart);
    uint32_t check1 = 0;
    uint32_t check2 = 0;
    // The private part is still read when encrypted, so a truncated container is refused either
    // way.
    if (!reader.ReadString(privatePart))
    {
        Refuse("its OpenSSH key data is damaged.");
    }
    WipedBytes privateBytes;
    privateBytes.bytes.assign(privatePart.begin(), privatePart.end());
    WireReader privateReader(privateBytes.bytes);
    // In clear, the private part starts with the same random number twice; a difference is damage.
    const bool intact = facts.encrypted || (privateReader.ReadUint32(check1) &&
                                            privateReader.ReadUint32(check2) && check1 == check2);
    if (!intact)
    {
        Refuse("its OpenSSH key data is damaged.");
    }
    return facts;
}

struct BioDeleter
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PkeyDeleter
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// OpenSSL asks for the passphrase through this; without one it must fail instead of prompting a terminal.
int GivePassphrase(char* buffer, int size, int /*writing*/, void* passphrase)
{
    // The user data is the std::string that InspectPemKey passes in.
    const auto* text = static_cast<const std::string*>(passphrase);
    // Returning -1 fails the read. A passphrase larger than OpenSSL's buffer is refused rather
    // than cut short.
    if (text == nullptr || text->empty() || text->size() > static_cast<size_t>(size))
    {
        return -1;
    }
    std::memcpy(buffer, text->data(), text->size());
    return static_cast<int>(text->size());
}

std::string EcdsaAlgorithm(EVP_PKEY* key)
{
    std::array<char, 64> group{};
    size_t length = 0;
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group.data(), group.size(),
                                       &length) != 1)
    {
        return "ecdsa (unknown curve)";
    }
    // Both OpenSSL's curve names and the NIST names map to the same SSH name.
    const std::string_view name(group.data(), length);
    if (name == "prime256v1" || name == "P-256")
    {
        return "ecdsa-sha2-nistp256";
    }
    if (name == "secp384r1" || name == "P-384")
    {
        return "ecdsa-sha2-nistp384";
    }
    if (name == "secp521r1" || name == "P-521")
    {
        return "ecdsa-sha2-nistp521";
    }
    // Any other curve gets a descriptive name, which RefuseUnlessSupported then rejects.
    return "ecdsa on the curve " + std::string(name);
}

std::string AlgorithmOf(EVP_PKEY* key)
{
    // Maps the OpenSSL key type to the SSH algorithm name. Other types get OpenSSL's own name, so
    // the error message can name them.
    switch (EVP_PKEY_get_base_id(key))
    {
        case EVP_PKEY_RSA:
            return "ssh-rsa";
        case EVP_PKEY_EC:
            return EcdsaAlgorithm(key);
        case EVP_PKEY_ED25519:
            return "ssh-ed25519";
        default:
        {
            const char* name = EVP_PKEY_get0_type_name(key);
            return name != nullptr ? name : "unknown";
        }
    }
}

OpenSshFacts InspectPemKey(const std::string& text, const Armour& armour, const std::string& passphrase)
{
    OpenSshFacts facts;
    // Encryption shows either as a Proc-Type header with ENCRYPTED (PKCS#1 or SEC1) or as the
    // PKCS#8 "ENCRYPTED PRIVATE KEY" label.
    facts.encrypted = armour.hasEncryptionHeader || armour.label == "ENCRYPTED PRIVATE KEY";
    if (facts.encrypted && passphrase.empty())
    {
        Refuse("it is protected by a passphrase, and none was given.");
    }
    // The whole normalized text is read, headers included, because OpenSSL needs them to decrypt
    // legacy PEM keys.
    const std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    if (!bio)
    {
        Refuse("it could not be read (out of memory).");
    }
    // OpenSSL calls GivePassphrase only when the key needs one. The const_cast is needed because
    // the callback takes void*.
    const std::unique_ptr<EVP_PKEY, PkeyDeleter> key(PEM_read_bio_PrivateKey(
        bio.get(), nullptr, &GivePassphrase, const_cast<void*>(static_cast<const void*>(&passphrase))));
    // OpenSSL's queue of errors would otherwise be read by the next, unrelated caller.
    ERR_clear_error();
    if (!key)
    {
        // For an encrypted key, a wrong passphrase and damaged data both end here, so the message
        // names both.
        Refuse(facts.encrypted ? "the passphrase is wrong, or the key is damaged."
                               : "its PEM data is not a valid private key.");
    }
    facts.algorithm = AlgorithmOf(key.get());
    RefuseUnlessSupported(facts.algorithm);
    return facts;
}
}  // namespace

// Normalizes the text, reads the armour, inspects the key by label, then copies the normalized
// text and passphrase into the result. Every path that does not end in a complete PrivateKey
// throws.
PrivateKey PrivateKey::Parse(std::string_view text, std::string_view passphrase)
{
    std::string normalized = Normalized(text);
    // These guards wipe the working copies on every exit, including throws from Refuse.
    const QelDomain::WipeOnExit wipeText(normalized);
    std::string passphraseCopy(passphrase);
    const QelDomain::WipeOnExit wipePassphrase(passphraseCopy);
    Armour armour;
    const QelDomain::WipeOnExit wipeBody(armour.body);
    if (!ReadArmour(normalized, armour))
    {
        Refuse("it is not a private key in OpenSSH or PEM format.");
    }
    OpenSshFacts facts;
    if (armour.label == kOpenSshLabel)
    {
        facts = InspectOpenSshKey(armour.body);
        // Presence is the only passphrase check possible here. The inspection runs first, so
        // damage or an unsupported type is reported before a missing passphrase.
        if (facts.encrypted && passphrase.empty())
        {
            Refuse("it is protected by a passphrase, and none was given.");
        }
    }
    else if (armour.label == "PRIVATE KEY" || armour.label == "ENCRYPTED PRIVATE KEY" ||
             armour.label == "RSA PRIVATE KEY" || armour.label == "EC PRIVATE KEY")
    {
        // passphraseCopy, not the view, is passed because GivePassphrase needs a std::string.
        facts = InspectPemKey(normalized, armour, passphraseCopy);
    }
    else
    {
        // The label is the armour's own text ("DSA PRIVATE KEY", "CERTIFICATE"), not key material.
        Refuse("a PEM block labelled " + armour.label + " is not a supported private key.");
    }
    PrivateKey key;
    // The result keeps its own SensitiveString copies, so wiping the working strings on return
    // leaves them intact.
    key.m_text = SensitiveString(normalized);
    key.m_passphrase = SensitiveString(passphraseCopy);
    key.m_algorithm = facts.algorithm;
    // The public key line is empty for PEM keys, since InspectPemKey never sets it.
    key.m_publicKeyLine = facts.publicKeyLine;
    key.m_encrypted = facts.encrypted;
    return key;
}

// An empty message or libssh2's callback error means the key could not be unlocked. The wording
// then depends on whether it is encrypted. Any other message is appended to the prefix.
std::string PrivateKey::UnusableAtLoginDetails(std::string_view libraryMessage) const
{
    if (libraryMessage.empty() || libraryMessage == KeyCouldNotSignMessage)
    {
        return std::string(KeyUnusableAtLoginPrefix) +
               (m_encrypted ? "the passphrase is wrong, or the key is damaged." : "it could not sign.");
    }
    return KeyUnusableAtLoginPrefix + std::string(libraryMessage);
}

// The algorithm is always named. Only "ssh-rsa" gets the extra note on SHA-1 signatures.
std::string PrivateKey::RefusalDetails() const
{
    std::string details = "The server refused the public key (" + m_algorithm + ").";
    if (m_algorithm == "ssh-rsa")
    {
        details +=
            " This monitor signs with an RSA key only by SHA-1 (ssh-rsa), which servers refuse unless they "
            "allow it (PubkeyAcceptedAlgorithms +ssh-rsa); an ed25519 or ECDSA key works.";
    }
    return details;
}
}  // namespace QelLibrary::Crypto
