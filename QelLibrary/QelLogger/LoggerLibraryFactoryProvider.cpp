/*
 * Wires the logger library together once. The constructor makes one UTC timestamp provider
 * factory, then builds one LoggerFactory from it and the I/O library's stream output handler
 * factory. The getters return these same two shared instances on every call.
 */
#include "QelLibrary/QelLogger/LoggerLibraryFactoryProvider.h"

#include "QelLibrary/IoHandler/IStreamOutputHandlerFactory.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/QelLogger/LoggerFactory.h"
#include "QelLibrary/QelLogger/UtcTimestampProviderFactory.h"

namespace QelLibrary::QelLogger
{
LoggerLibraryFactoryProvider::LoggerLibraryFactoryProvider(
    const std::shared_ptr<IoHandler::IIoHandlerLibraryFactoryProvider>& ioHandlerLibraryFactoryProvider)
    : m_timestampProviderFactory(std::make_shared<UtcTimestampProviderFactory>())
{
    // The provider is checked before it is dereferenced below; the member initializer above does
    // not use it.
    QelLibrary::EnsureNotNull(ioHandlerLibraryFactoryProvider,
                              "ioHandlerLibraryFactoryProvider cannot be null");
    m_loggerFactory = std::make_shared<LoggerFactory>(
        ioHandlerLibraryFactoryProvider->GetStreamOutputHandlerFactory(), m_timestampProviderFactory);
}

std::shared_ptr<ILoggerFactory> LoggerLibraryFactoryProvider::GetLoggerFactory() const
{
    return m_loggerFactory;
}

std::shared_ptr<ITimestampProviderFactory> LoggerLibraryFactoryProvider::GetTimestampProviderFactory() const
{
    return m_timestampProviderFactory;
}
}  // namespace QelLibrary::QelLogger
