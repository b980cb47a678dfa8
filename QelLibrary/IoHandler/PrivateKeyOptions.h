#pragma once

#include "QelLibrary/Crypto/PrivateKey.h"

namespace QelLibrary::IoHandler
{
class IQelCommand;

// The short flags of a monitor's key login options.
struct PrivateKeyFlags
{
    char key;
    char keyFile;
    char passphrase;
};

// Reads the key login options of a parsed command: the key's text or a file holding it (read once, here),
// and its passphrase. Returns a PrivateKey that is not given when neither key option was. Throws
// XInvalidTestInputError when the options do not go together or the key cannot be used (Crypto::PrivateKey
// gives the reason); no message quotes the key or the passphrase.
Crypto::PrivateKey ReadPrivateKeyOptions(const IQelCommand& command, const PrivateKeyFlags& flags);
}  // namespace QelLibrary::IoHandler
