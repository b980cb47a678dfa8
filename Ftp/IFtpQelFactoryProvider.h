#pragma once

#include <memory>

#include "Ftp/IFtpTestSessionFactory.h"

namespace Ftp
{
// Wires the whole FTP monitor together and keeps the shared parts alive for the run.
class IFtpQelFactoryProvider
{
public:
    virtual ~IFtpQelFactoryProvider() = default;

    virtual std::shared_ptr<IFtpTestSessionFactory> GetFtpTestSessionFactory() = 0;
};
}  // namespace Ftp
