#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QelLibrary/Crypto/ExpectedHostKeys.h"
#include "QelLibrary/Crypto/PrivateKey.h"
#include "QelLibrary/Networking/AddressFamilyEnum.h"
#include "QelLibrary/QelDomain/Deadline.h"
#include "Ssh/SshTestResult.h"

namespace Ssh
{
// The measured phases of one SSH test. All phases share the run's one deadline: none waits past it. Each
// records its duration (and on failure its error) in the result.
class ISshClient
{
public:
    virtual ~ISshClient() = default;
    virtual void Connect(const std::string& hostName, uint16_t port,
                         QelLibrary::Networking::AddressFamilyEnum family,
                         const QelLibrary::QelDomain::Deadline& deadline) = 0;
    virtual void AuthenticateUser(const std::string& username, const std::string& password,
                                  const QelLibrary::QelDomain::Deadline& deadline) = 0;
    // The private key AuthenticateUser tries before the password (as the OpenSSH client does); without one,
    // or with one that is not given, it logs in by password only.
    virtual void UsePrivateKey(const QelLibrary::Crypto::PrivateKey& key) = 0;
    virtual void ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes,
                                 const QelLibrary::QelDomain::Deadline& deadline) = 0;
    // Hands the result over; later calls return an empty handle.
    virtual std::unique_ptr<SshTestResult> GetResults() = 0;
    // The host keys Connect accepts (any, unless set): it reports the server's key and refuses one not
    // expected before anything of the user is sent.
    virtual void ExpectHostKeys(const QelLibrary::Crypto::ExpectedHostKeys& expected) = 0;
    // Debug or unsecured mode lets libssh2 trace key exchange, authentication, errors and public keys.
    virtual void SetTraceMaskFor(bool debug, bool unsecured) = 0;
};
}  // namespace Ssh
