/*
 * Declares the logger library's factory provider. It holds one logger factory and the timestamp
 * provider factory that logger factory was built on, and returns both through the interface's
 * getters.
 */
#pragma once

#include "QelLibrary/IoHandler/IIoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/QelLogger/ILoggerLibraryFactoryProvider.h"

namespace QelLibrary::QelLogger
{
class LoggerLibraryFactoryProvider : public ILoggerLibraryFactoryProvider
{
public:
    explicit LoggerLibraryFactoryProvider(
        const std::shared_ptr<IoHandler::IIoHandlerLibraryFactoryProvider>& ioHandlerLibraryFactoryProvider);

    std::shared_ptr<ILoggerFactory> GetLoggerFactory() const override;
    std::shared_ptr<ITimestampProviderFactory> GetTimestampProviderFactory() const override;

private:
    std::shared_ptr<ILoggerFactory> m_loggerFactory;
    std::shared_ptr<ITimestampProviderFactory> m_timestampProviderFactory;
};
}  // namespace QelLibrary::QelLogger
