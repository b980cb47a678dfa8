#include "QelLibrary/Crypto/PrivateKey.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "TestSupport/GeneratedKeys.h"

using QelLibrary::XBrokenInvariantsError;
using QelLibrary::Crypto::PrivateKey;
using TestSupport::GeneratedKeyPassphrase;
using TestSupport::GeneratedKeyText;

namespace
{
std::string WithCrLf(const std::string& text)
{
    std::string converted;
    for (const char character : text)
    {
        if (character == '\n')
        {
            converted += '\r';
        }
        converted += character;
    }
    return converted;
}

// The message of the refusal, or a note that nothing was refused.
std::string RefusalOf(const std::string& text, const std::string& passphrase)
{
    try
    {
        PrivateKey::Parse(text, passphrase);
    }
    catch (const XBrokenInvariantsError& error)
    {
        return error.what();
    }
    return "(accepted)";
}

// Every non-blank line of a key but its armour lines, which are no secret.
std::vector<std::string> KeyBodyLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
    {
        if (!line.empty() && line.rfind("-----", 0) != 0)
        {
            lines.push_back(line);
        }
    }
    return lines;
}

struct UsableCase
{
    std::string name;
    bool withPassphrase;
    std::string algorithm;
};

TEST(PrivateKeyTest, ReadsEveryFormatAndTypeTheSshLibraryCanUse)
{
    const std::vector<UsableCase> cases = {
        {"ed25519", false, "ssh-ed25519"},
        {"ed25519-pass", true, "ssh-ed25519"},
        {"ecdsa256", false, "ecdsa-sha2-nistp256"},
        {"ecdsa384-pass", true, "ecdsa-sha2-nistp384"},
        {"ecdsa521", false, "ecdsa-sha2-nistp521"},
        {"ecdsa256-sec1", false, "ecdsa-sha2-nistp256"},
        {"ecdsa256-sec1-pass", true, "ecdsa-sha2-nistp256"},
        {"rsa", false, "ssh-rsa"},
        {"rsa-pkcs1", false, "ssh-rsa"},
        {"rsa-pkcs8-pass", true, "ssh-rsa"},
    };
    for (const UsableCase& usable : cases)
    {
        SCOPED_TRACE(usable.name);
        const std::string text = GeneratedKeyText(usable.name);
        const std::string passphrase = usable.withPassphrase ? GeneratedKeyPassphrase : "";
        for (const std::string& given : {text, WithCrLf(text), "\n  " + text + "\n\n"})
        {
            const PrivateKey key = PrivateKey::Parse(given, passphrase);
            EXPECT_TRUE(key.IsGiven());
            EXPECT_EQ(key.GetAlgorithm(), usable.algorithm);
            EXPECT_EQ(key.IsEncrypted(), usable.withPassphrase);
            EXPECT_EQ(key.GetPassphrase().Get(), passphrase);
            // What the SSH library reads: the key as ssh-keygen wrote it, LF line ends, one at the end.
            EXPECT_EQ(key.GetText().Get(), text);
        }
    }
}

struct RefusedCase
{
    std::string description;
    std::string text;
    std::string passphrase;
    std::string reason;
};

TEST(PrivateKeyTest, RefusesWhatCannotLogInWithAReasonThatNeverQuotesTheKey)
{
    const std::string ed25519 = GeneratedKeyText("ed25519");
    std::string damaged = ed25519;
    damaged.replace(damaged.find('\n') + 1, 8, "AAAAAAAA");
    std::string notBase64 = ed25519;
    notBase64.replace(notBase64.find('\n') + 5, 3, "*?*");
    const std::string prefix = "The private key cannot be used: ";
    const std::vector<RefusedCase> cases = {
        {"no key at all", "just some words", "", "it is not a private key in OpenSSH or PEM format."},
        {"public key", "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA== me@host", "",
         "it is not a private key in OpenSSH or PEM format."},
        {"armour without its end", ed25519.substr(0, ed25519.find("-----END")), "",
         "it is not a private key in OpenSSH or PEM format."},
        {"damaged container", damaged, "", "its OpenSSH key data is damaged."},
        {"not Base64", notBase64, "", "its OpenSSH key data is not valid Base64."},
        {"OpenSSH key without its passphrase", GeneratedKeyText("ed25519-pass"), "",
         "it is protected by a passphrase, and none was given."},
        {"SEC1 key without its passphrase", GeneratedKeyText("ecdsa256-sec1-pass"), "",
         "it is protected by a passphrase, and none was given."},
        {"PKCS#8 key without its passphrase", GeneratedKeyText("rsa-pkcs8-pass"), "",
         "it is protected by a passphrase, and none was given."},
        {"SEC1 key with a wrong passphrase", GeneratedKeyText("ecdsa256-sec1-pass"), "wrong",
         "the passphrase is wrong, or the key is damaged."},
        {"PKCS#8 key with a wrong passphrase", GeneratedKeyText("rsa-pkcs8-pass"), "wrong",
         "the passphrase is wrong, or the key is damaged."},
        {"DSA key", GeneratedKeyText("dsa"), "",
         "its type ssh-dss is not supported; use an ed25519, ECDSA or RSA key."},
        {"a certificate", "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n", "",
         "a PEM block labelled CERTIFICATE is not a supported private key."},
        {"PEM label without a key", "-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n", "",
         "its PEM data is not a valid private key."},
    };
    for (const RefusedCase& refused : cases)
    {
        SCOPED_TRACE(refused.description);
        const std::string message = RefusalOf(refused.text, refused.passphrase);
        EXPECT_EQ(message, prefix + refused.reason);
        for (const std::string& line : KeyBodyLines(refused.text))
        {
            EXPECT_EQ(message.find(line), std::string::npos) << line;
        }
    }
}

// Trying an OpenSSH key's passphrase needs its key derivation, which only the SSH library has: a wrong one
// passes here and is reported by the login.
TEST(PrivateKeyTest, LeavesTheOpenSshPassphraseToTheLogin)
{
    const PrivateKey key = PrivateKey::Parse(GeneratedKeyText("ed25519-pass"), "wrong");
    EXPECT_TRUE(key.IsEncrypted());
    EXPECT_EQ(key.GetAlgorithm(), "ssh-ed25519");
}

// The public half of an OpenSSH key is read from its container, also when the private part is encrypted: it
// is what ssh-keygen wrote into the .pub file, without the comment. A PEM key has none to offer.
TEST(PrivateKeyTest, OpenSshKeysCarryTheirPublicKeyLine)
{
    for (const std::string name : {"ed25519", "ed25519-pass", "ecdsa384-pass", "rsa"})
    {
        SCOPED_TRACE(name);
        std::istringstream publicFile(
            TestSupport::ReadTextFile(TestSupport::GeneratedKeyPath(name) + ".pub"));
        std::string type;
        std::string blob;
        publicFile >> type >> blob;
        const PrivateKey key = PrivateKey::Parse(GeneratedKeyText(name), GeneratedKeyPassphrase);
        EXPECT_EQ(key.GetPublicKeyLine(), type + " " + blob);
    }
    EXPECT_EQ(PrivateKey::Parse(GeneratedKeyText("rsa-pkcs1"), "").GetPublicKeyLine(), "");
}

TEST(PrivateKeyTest, DetailsOfAKeyFoundUnusableAtLoginNameTheLikelyCause)
{
    const PrivateKey locked = PrivateKey::Parse(GeneratedKeyText("ed25519-pass"), "wrong");
    const PrivateKey open = PrivateKey::Parse(GeneratedKeyText("ed25519"), "");
    EXPECT_EQ(locked.UnusableAtLoginDetails("Callback returned error"),
              "The private key could not be used: the passphrase is wrong, or the key is damaged.");
    EXPECT_EQ(locked.UnusableAtLoginDetails(""),
              "The private key could not be used: the passphrase is wrong, or the key is damaged.");
    EXPECT_EQ(open.UnusableAtLoginDetails("Callback returned error"),
              "The private key could not be used: it could not sign.");
    EXPECT_EQ(open.UnusableAtLoginDetails("Unable to extract public key from private key file"),
              "The private key could not be used: Unable to extract public key from private key file");
}

TEST(PrivateKeyTest, RefusalDetailsExplainWhyAnRsaKeyMayBeRefused)
{
    const std::string rsa = PrivateKey::Parse(GeneratedKeyText("rsa"), "").RefusalDetails();
    EXPECT_EQ(rsa.rfind("The server refused the public key (ssh-rsa). ", 0), 0u) << rsa;
    EXPECT_NE(rsa.find("SHA-1"), std::string::npos) << rsa;
    EXPECT_NE(rsa.find("an ed25519 or ECDSA key works"), std::string::npos) << rsa;
    EXPECT_EQ(PrivateKey::Parse(GeneratedKeyText("ecdsa256"), "").RefusalDetails(),
              "The server refused the public key (ecdsa-sha2-nistp256).");
    EXPECT_FALSE(PrivateKey().IsGiven());
}
}  // namespace
