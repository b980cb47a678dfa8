#include "Ssh/Libssh2/UserAuthentication.h"

#include <cstring>

namespace Ssh::Libssh2
{
namespace
{
// The server looked at the key and said no, as opposed to a key libssh2 could not load or sign with.
// A key whose signature could not even be made (a wrong passphrase) fails with the same code as one whose
// signature the server refused; libssh2's message tells them apart.
bool IsRefusal(int code, const std::string& message)
{
    return code == LIBSSH2_ERROR_AUTHENTICATION_FAILED ||
           (code == LIBSSH2_ERROR_PUBLICKEY_UNVERIFIED &&
            message != QelLibrary::Crypto::KeyCouldNotSignMessage);
}

std::string LastErrorMessage(LIBSSH2_SESSION* session)
{
    char* message = nullptr;
    int length = 0;
    libssh2_session_last_error(session, &message, &length, 0);
    return message != nullptr && length > 0 ? std::string(message, static_cast<size_t>(length))
                                            : std::string();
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
        const std::string message = LastErrorMessage(session);
        outcome.keyDetails =
            IsRefusal(outcome.code, message) ? key.RefusalDetails() : key.UnusableAtLoginDetails(message);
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
