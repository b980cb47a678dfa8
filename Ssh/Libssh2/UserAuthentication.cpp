#include "Ssh/Libssh2/UserAuthentication.h"

#include <cstring>

namespace Ssh::Libssh2
{
namespace
{
// The server looked at the key and said no, as opposed to a key libssh2 could not load or sign with.
bool IsRefusal(int code)
{
    return code == LIBSSH2_ERROR_AUTHENTICATION_FAILED || code == LIBSSH2_ERROR_PUBLICKEY_UNVERIFIED;
}

// Why libssh2 could not use the key (a wrong passphrase of an OpenSSH key shows only here).
std::string UnusableKeyReason(LIBSSH2_SESSION* session, int code)
{
    char* message = nullptr;
    int length = 0;
    libssh2_session_last_error(session, &message, &length, 0);
    if (message != nullptr && length > 0)
    {
        return std::string(message, static_cast<size_t>(length));
    }
    return code == LIBSSH2_ERROR_KEYFILE_AUTH_FAILED ? "the passphrase is wrong."
                                                     : "libssh2 error " + std::to_string(code);
}

int TryKey(LIBSSH2_SESSION* session, const SessionStepRunner& runner, const std::string& username,
           const QelLibrary::Crypto::PrivateKey& key)
{
    const std::string& text = key.GetText().Get();
    const std::string& passphrase = key.GetPassphrase().Get();
    // Without a public key (a PEM key) libssh2 derives it from the private one.
    const std::string& publicKey = key.GetPublicKeyLine();
    return runner.Run(
        [&]
        {
            return libssh2_userauth_publickey_frommemory(session, username.c_str(), username.size(),
                                                         publicKey.empty() ? nullptr : publicKey.c_str(),
                                                         publicKey.size(), text.c_str(), text.size(),
                                                         passphrase.empty() ? nullptr : passphrase.c_str());
        });
}

int TryPassword(LIBSSH2_SESSION* session, const SessionStepRunner& runner, const std::string& username,
                const std::string& password)
{
    return runner.Run(
        [&]
        {
            return libssh2_userauth_password_ex(session, username.c_str(), std::strlen(username.c_str()),
                                                password.c_str(), std::strlen(password.c_str()), nullptr);
        });
}
}  // namespace

AuthenticationOutcome AuthenticateWithKeyThenPassword(LIBSSH2_SESSION* session,
                                                      const SessionStepRunner& runner,
                                                      const std::string& username,
                                                      const std::string& password,
                                                      const QelLibrary::Crypto::PrivateKey& key)
{
    AuthenticationOutcome outcome;
    if (key.IsGiven())
    {
        outcome.code = TryKey(session, runner, username, key);
        if (outcome.code == 0)
        {
            outcome.method = "publickey";
            return outcome;
        }
        if (outcome.code == LIBSSH2_ERROR_TIMEOUT)
        {
            return outcome;
        }
        outcome.keyDetails = IsRefusal(outcome.code) ? key.RefusalDetails()
                                                     : QelLibrary::Crypto::KeyUnusableAtLoginPrefix +
                                                           UnusableKeyReason(session, outcome.code);
        if (password.empty())
        {
            return outcome;
        }
    }
    outcome.code = TryPassword(session, runner, username, password);
    if (outcome.code == 0)
    {
        outcome.method = "password";
        outcome.keyDetails.clear();
    }
    else if (!outcome.keyDetails.empty() && outcome.code != LIBSSH2_ERROR_TIMEOUT)
    {
        outcome.keyDetails += " The password was refused too.";
    }
    return outcome;
}
}  // namespace Ssh::Libssh2
