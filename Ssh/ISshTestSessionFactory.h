/*
 * Interface whose Create fills the caller's handle with a new test session to run.
 */
#pragma once

#include <memory>

#include "Ssh/ISshTestSession.h"

namespace Ssh
{
class ISshTestSessionFactory
{
public:
    virtual ~ISshTestSessionFactory() = default;
    virtual void Create(std::unique_ptr<ISshTestSession>& session) = 0;
};
}  // namespace Ssh
