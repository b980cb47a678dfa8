#pragma once

#include <libssh2.h>

#include <string>

#include "QelLibrary/Crypto/PrivateKey.h"
#include "Ssh/Libssh2/SessionStepRunner.h"

namespace Ssh::Libssh2
{
// How a login ended.
struct AuthenticationOutcome
{
    // 0 when logged in; otherwise libssh2's code of the last method tried (LIBSSH2_ERROR_TIMEOUT once the
    // deadline has passed).
    int code = 0;
    // "publickey" or "password" when logged in.
    std::string method;
    // Why a login with a key failed; empty on success and for a login by password only, whose details the
    // caller words as it always has.
    std::string keyDetails;
};

// Logs the user in as the OpenSSH client does: the private key first, then the password, each only when
// given, all within the runner's deadline. libssh2 reads the key from memory and derives its public half:
// nothing is read from a disk, an agent or the user's ~/.ssh.
AuthenticationOutcome AuthenticateWithKeyThenPassword(LIBSSH2_SESSION* session,
                                                      const SessionStepRunner& runner,
                                                      const std::string& username,
                                                      const std::string& password,
                                                      const QelLibrary::Crypto::PrivateKey& key);
}  // namespace Ssh::Libssh2
