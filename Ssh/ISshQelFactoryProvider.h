/*
 * Gathers the five factories the SSH test draws on: results, result serializer, session policy,
 * client and test session. Each is handed out as a shared handle, so implementations can be
 * swapped behind the interfaces.
 */
#pragma once

#include <memory>

#include "Ssh/ISshClientFactory.h"
#include "Ssh/ISshTestResultFactory.h"
#include "Ssh/ISshTestResultSerializerFactory.h"
#include "Ssh/ISshTestSessionFactory.h"
#include "Ssh/ISshTestSessionPolicyFactory.h"

namespace Ssh
{
class ISshQelFactoryProvider
{
public:
    virtual ~ISshQelFactoryProvider() = default;
    virtual std::shared_ptr<ISshTestResultFactory> GetTestResultFactory() const = 0;
    virtual std::shared_ptr<ISshTestResultSerializerFactory> GetTestResultSerializerFactory() const = 0;
    virtual std::shared_ptr<ISshTestSessionPolicyFactory> GetTestSessionPolicyFactory() const = 0;
    virtual std::shared_ptr<ISshClientFactory> GetSshClientFactory() const = 0;
    virtual std::shared_ptr<ISshTestSessionFactory> GetSshTestSessionFactory() const = 0;
};
}  // namespace Ssh
