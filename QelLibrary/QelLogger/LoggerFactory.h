/*
 * Declares a logger factory that builds loggers from an injected stream output handler factory and
 * timestamp provider factory. Both factories are checked at construction, and each Create call
 * fills its out-parameter with a Logger.
 */
#pragma once

#include "QelLibrary/IoHandler/IStreamOutputHandlerFactory.h"
#include "QelLibrary/QelLogger/ILoggerFactory.h"
#include "QelLibrary/QelLogger/ITimestampProviderFactory.h"

namespace QelLibrary::QelLogger
{
class LoggerFactory : public ILoggerFactory
{
public:
    LoggerFactory(std::shared_ptr<IoHandler::IStreamOutputHandlerFactory> streamOutputHandlerFactory,
                  std::shared_ptr<ITimestampProviderFactory> timestampProviderFactory);

    // Stores a new, independent logger writing to standard error.
    void Create(std::shared_ptr<ILogger>& logger) const override;

private:
    std::shared_ptr<IoHandler::IStreamOutputHandlerFactory> m_streamOutputHandlerFactory;
    std::shared_ptr<ITimestampProviderFactory> m_timestampProviderFactory;
};
}  // namespace QelLibrary::QelLogger
