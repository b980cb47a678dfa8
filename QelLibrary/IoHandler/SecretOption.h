#pragma once

#include <string>

#include "QelLibrary/QelDomain/SensitiveString.h"

namespace QelLibrary::IoHandler
{
class IQelCommand;

// Whether a secret may span lines: a private key's text does; a credential sent in a protocol line does not.
enum class SecretLineBreaks
{
    Refused,
    Allowed,  // line feeds and carriage returns; every other control character is still refused
};

// Reads a credential option (user name, password, proxy credentials, private key) of a parsed command into
// `secret`; returns false and leaves `secret` unchanged when the option was not given. The plain copy it
// reads through is wiped before it returns or throws. A value holding a control character (below 0x20, or
// 0x7F) is refused with XInvalidTestInputError naming `what`: a line feed would end the protocol line it is
// sent in and start a command of its own, and a NUL would cut it short.
bool ReadSecretOption(const IQelCommand& command, char shortFlag, const std::string& what,
                      QelDomain::SensitiveString& secret,
                      SecretLineBreaks lineBreaks = SecretLineBreaks::Refused);
}  // namespace QelLibrary::IoHandler
