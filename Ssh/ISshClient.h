#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QelLibrary/Networking/AddressFamilyEnum.h"
#include "Ssh/SshTestResult.h"

namespace Ssh
{
// The measured phases of one SSH test. Each phase takes the time budget in milliseconds, records its
// duration (and on failure its error) in the result and returns what is left of the budget.
class ISshClient
{
public:
    virtual ~ISshClient() = default;
    virtual int64_t Connect(const std::string& hostName, uint16_t port,
                            QelLibrary::Networking::AddressFamilyEnum family, int64_t budgetMs) = 0;
    virtual int64_t AuthenticateUser(const std::string& username, const std::string& password,
                                     int64_t budgetMs) = 0;
    virtual int64_t ExecuteCommands(const std::string& commands, uint64_t maxDownloadBytes,
                                    int64_t budgetMs) = 0;
    // Hands the result over; later calls return an empty handle.
    virtual std::unique_ptr<SshTestResult> GetResults() = 0;
    virtual void SetLoggingHints(bool debug, bool unsecured) = 0;
};
}  // namespace Ssh
