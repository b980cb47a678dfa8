/*
 * Declares the concrete result factory whose Create yields a default-constructed SshTestResult.
 */
#pragma once

#include "Ssh/ISshTestResultFactory.h"

namespace Ssh
{
class SshTestResultFactory : public ISshTestResultFactory
{
public:
    void Create(std::unique_ptr<SshTestResult>& result) override;
};
}  // namespace Ssh
