/*
 * Creates a default-constructed SshTestResult in the out-parameter, replacing whatever it held.
 */
#include "Ssh/SshTestResultFactory.h"

namespace Ssh
{
void SshTestResultFactory::Create(std::unique_ptr<SshTestResult>& result)
{
    result = std::make_unique<SshTestResult>();
}
}  // namespace Ssh
