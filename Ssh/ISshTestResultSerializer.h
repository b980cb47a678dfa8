#pragma once

#include <ostream>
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

    // The same document written to `stream`; the result is used up, so that its captured output can move
    // into the document instead of being copied.
    virtual void WriteJson(SshTestResult&& result, std::ostream& stream)
    {
        stream << SerializeToJson(result);
    }
};
}  // namespace Ssh
