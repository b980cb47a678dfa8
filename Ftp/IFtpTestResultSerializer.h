#pragma once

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
};
}  // namespace Ftp
