/*
 * Abstract factory that stores a newly created test session into the caller's handle.
 */
#pragma once

#include <memory>

#include "Ftp/IFtpTestSession.h"

namespace Ftp
{
class IFtpTestSessionFactory
{
public:
    virtual ~IFtpTestSessionFactory() = default;

    virtual void Create(std::unique_ptr<IFtpTestSession>& session) = 0;
};
}  // namespace Ftp
