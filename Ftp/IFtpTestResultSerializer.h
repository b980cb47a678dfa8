#pragma once

#include <ostream>
#include <string>

#include "Ftp/FtpTestResult.h"

namespace Ftp
{
class IFtpTestResultSerializer
{
public:
    virtual ~IFtpTestResultSerializer() = default;

    // The result document: compact JSON, members of every object in ascending key order.
    virtual std::string SerializeToJson(const FtpTestResult& result) = 0;
    // The same document written to `stream` as it is built.
    virtual void WriteJson(const FtpTestResult& result, std::ostream& stream)
    {
        stream << SerializeToJson(result);
    }
};
}  // namespace Ftp
