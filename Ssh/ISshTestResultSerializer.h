#pragma once

#include <string>

#include "Ssh/SshTestResult.h"

namespace Ssh
{
class ISshTestResultSerializer
{
public:
    virtual ~ISshTestResultSerializer() = default;

    // The result document in compact JSON, without a line end.
    virtual std::string SerializeToJson(const SshTestResult& result) = 0;
};
}  // namespace Ssh
