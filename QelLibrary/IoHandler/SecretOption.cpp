/*
 * Reads a secret option as plain text, refuses control characters, and stores the value as a
 * SensitiveString. The plain copy is wiped on every exit path.
 */
#include "QelLibrary/IoHandler/SecretOption.h"

#include <algorithm>

#include "QelLibrary/IoHandler/IQelCommand.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"

namespace QelLibrary::IoHandler
{
namespace
{
bool IsControlCharacter(char character)
{
    const auto code = static_cast<unsigned char>(character);
    // Example: '\t' (0x09) and DEL (0x7F) are control characters; a space (0x20) is not.
    return code < 0x20 || code == 0x7F;
}
}  // namespace

bool ReadSecretOption(const IQelCommand& command, char shortFlag, const std::string& what,
                      QelDomain::SensitiveString& secret, SecretLineBreaks lineBreaks)
{
    std::string plain;
    // Declared before the read, so the plain copy is wiped on return and on throw alike.
    const QelDomain::WipeOnExit wipe(plain);
    if (!command.TryGet(shortFlag, plain))
    {
        return false;
    }
    // With Allowed, '\n' passes but '\t' is still refused; with Refused, both are refused.
    const auto isRefused = [lineBreaks](char character)
    {
        const bool lineBreak = character == '\n' || character == '\r';
        return IsControlCharacter(character) && !(lineBreak && lineBreaks == SecretLineBreaks::Allowed);
    };
    if (std::any_of(plain.begin(), plain.end(), isRefused))
    {
        // The value itself is never quoted: it is a secret.
        throw XInvalidTestInputError("The " + what + " must not contain control characters.");
    }
    // `secret` is assigned only after every check passed, so a refused value leaves it unchanged.
    secret = QelDomain::SensitiveString(plain);
    return true;
}
}  // namespace QelLibrary::IoHandler
