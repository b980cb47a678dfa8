/*
 * Reads a monitor's key login options from a parsed command, checks that key text, key file and
 * passphrase go together, and parses the key with Crypto::PrivateKey. A key file is opened without
 * blocking, checked through its open descriptor to be a regular file of at most 64 KiB, and read
 * in full into a buffer held by WipeOnExit.
 */
#include "QelLibrary/IoHandler/PrivateKeyOptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "QelLibrary/IoHandler/IQelCommand.h"
#include "QelLibrary/IoHandler/SecretOption.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/Process/OwnedFileDescriptor.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::IoHandler
{
namespace
{
using QelDomain::SensitiveString;

// Far more than any private key's text (a 16384-bit RSA key is about 13 KiB): the file is not one.
constexpr off_t kLargestKeyFile = 64 * 1024;

[[noreturn]] void RefuseFile(const std::string& path, const std::string& reason)
{
    throw XInvalidTestInputError("The private key file " + path + " cannot be read: " + reason);
}

// Only a regular file: a pipe or a device could block the run or never end.
SensitiveString ReadKeyFile(const std::string& path)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor from child processes.
    const Process::OwnedFileDescriptor file(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0)
    {
        RefuseFile(path, std::strerror(errno));
    }
    struct stat status
    {
    };
    // fstat on the open descriptor checks the very file that is read, not whatever the path names
    // later.
    if (::fstat(file.Get(), &status) != 0)
    {
        RefuseFile(path, std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode))
    {
        RefuseFile(path, "it is not a regular file.");
    }
    if (status.st_size > kLargestKeyFile)
    {
        RefuseFile(path, "it is too large to be a private key.");
    }
    // Sized from st_size; a file that shrinks ends the loop early at zero bytes and is trimmed
    // below.
    std::string text(static_cast<size_t>(status.st_size), '\0');
    const QelDomain::WipeOnExit wipe(text);
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t got = ::read(file.Get(), text.data() + done, text.size() - done);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0)
        {
            RefuseFile(path, std::strerror(errno));
        }
        if (got == 0)
        {
            break;
        }
        done += static_cast<size_t>(got);
    }
    text.resize(done);
    return SensitiveString(text);
}
}  // namespace

Crypto::PrivateKey ReadPrivateKeyOptions(const IQelCommand& command, const PrivateKeyFlags& flags)
{
    SensitiveString keyText;
    const bool textGiven =
        ReadSecretOption(command, flags.key, "private key", keyText, SecretLineBreaks::Allowed);
    std::string path;
    const bool fileGiven = command.TryGet(flags.keyFile, path);
    SensitiveString passphrase;
    const bool passphraseGiven =
        ReadSecretOption(command, flags.passphrase, "private key passphrase", passphrase);
    if (textGiven && fileGiven)
    {
        throw XInvalidTestInputError("The private key and the private key file cannot be given together.");
    }
    if (!textGiven && !fileGiven)
    {
        if (passphraseGiven)
        {
            throw XInvalidTestInputError(
                "A private key passphrase needs a private key or a private key file.");
        }
        return {};
    }
    // The file is read only after the option combination has passed.
    if (fileGiven)
    {
        keyText = ReadKeyFile(path);
    }
    try
    {
        return Crypto::PrivateKey::Parse(keyText.Get(), passphrase.Get());
    }
    catch (const XBrokenInvariantsError& error)
    {
        // Parse errors become input errors, keeping the message Crypto::PrivateKey gives.
        throw XInvalidTestInputError(error.what());
    }
}
}  // namespace QelLibrary::IoHandler
