/*
 * Interface for making loggers: Create fills the caller's shared pointer instead of returning one.
 */
#pragma once

#include <memory>

#include "QelLibrary/QelLogger/ILogger.h"

namespace QelLibrary::QelLogger
{
class ILoggerFactory
{
public:
    virtual ~ILoggerFactory() = default;

    virtual void Create(std::shared_ptr<ILogger>& logger) const = 0;
};
}  // namespace QelLibrary::QelLogger
