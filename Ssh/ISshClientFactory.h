/*
 * Interface whose Create fills the caller's handle with a new SSH client.
 */
#pragma once

#include <memory>

#include "Ssh/ISshClient.h"

namespace Ssh
{
class ISshClientFactory
{
public:
    virtual ~ISshClientFactory() = default;
    virtual void Create(std::unique_ptr<ISshClient>& client) = 0;
};
}  // namespace Ssh
