/*
 * Builds loggers that write to standard error. Each Create asks the stream output handler factory
 * for a handler bound to std::cerr and the timestamp provider factory for a provider, then wraps
 * both in a Logger. The two factories are held for the factory's whole lifetime.
 */
#include "QelLibrary/QelLogger/LoggerFactory.h"

#include <iostream>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelLogger/Logger.h"

namespace QelLibrary::QelLogger
{
LoggerFactory::LoggerFactory(
    std::shared_ptr<IoHandler::IStreamOutputHandlerFactory> streamOutputHandlerFactory,
    std::shared_ptr<ITimestampProviderFactory> timestampProviderFactory)
    : m_streamOutputHandlerFactory(std::move(streamOutputHandlerFactory)),
      m_timestampProviderFactory(std::move(timestampProviderFactory))
{
    // These checks test the members, not the parameters, because the parameters are empty after
    // the moves above.
    QelLibrary::EnsureNotNull(m_streamOutputHandlerFactory, "streamOutputHandlerFactory cannot be null");
    QelLibrary::EnsureNotNull(m_timestampProviderFactory, "timestampProviderFactory cannot be null");
}

void LoggerFactory::Create(std::shared_ptr<ILogger>& logger) const
{
    std::shared_ptr<IoHandler::IStreamOutputHandler> outputHandler;
    m_streamOutputHandlerFactory->Create(&std::cerr, outputHandler);
    std::shared_ptr<ITimestampProvider> timestampProvider;
    m_timestampProviderFactory->Create(timestampProvider);
    // The caller's pointer is only replaced once both parts exist.
    logger = std::make_shared<Logger>(outputHandler, timestampProvider);
}
}  // namespace QelLibrary::QelLogger
