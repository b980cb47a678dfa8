#pragma once

#include <memory>

#include "Ssh/SshTestResult.h"

namespace Ssh
{
class ISshTestResultFactory
{
public:
    virtual ~ISshTestResultFactory() = default;

    // Replaces what `result` held by a new result in its initial state.
    virtual void Create(std::unique_ptr<SshTestResult>& result) = 0;
};
}  // namespace Ssh
