#pragma once

#include <memory>

#include "QelLibrary/QelLogger/ILoggerFactory.h"
#include "QelLibrary/QelLogger/ITimestampProviderFactory.h"

namespace QelLibrary::QelLogger
{
// Hands out the one shared instance of every factory of the logging library.
class ILoggerLibraryFactoryProvider
{
public:
    virtual ~ILoggerLibraryFactoryProvider() = default;

    virtual std::shared_ptr<ILoggerFactory> GetLoggerFactory() const = 0;
    virtual std::shared_ptr<ITimestampProviderFactory> GetTimestampProviderFactory() const = 0;
};
}  // namespace QelLibrary::QelLogger
