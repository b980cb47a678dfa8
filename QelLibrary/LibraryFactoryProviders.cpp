/*
 * Builds the library's factory providers in dependency order and obtains the process logger from
 * the logger provider. It also hands out fresh command and option builders through the input and
 * output provider. Callers use the public providers directly for anything else.
 */
#include "QelLibrary/LibraryFactoryProviders.h"

#include "QelLibrary/IoHandler/IQelCommandBuilderFactory.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilderFactory.h"
#include "QelLibrary/IoHandler/IoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/Networking/NetworkingLibraryFactoryProvider.h"
#include "QelLibrary/QelLogger/ILoggerFactory.h"
#include "QelLibrary/QelLogger/LoggerLibraryFactoryProvider.h"
#include "QelLibrary/Serialization/SerializationLibraryFactoryProvider.h"

namespace QelLibrary
{
// Members initialise in declaration order, not in the order written here. The input and output
// provider receives `serializationProvider`, and the logger provider receives `ioHandlerProvider`.
// Both must therefore stay declared before the members that use them, or those members would be
// passed empty pointers.
LibraryFactoryProviders::LibraryFactoryProviders()
    : serializationProvider(std::make_shared<Serialization::SerializationLibraryFactoryProvider>()),
      ioHandlerProvider(std::make_shared<IoHandler::IoHandlerLibraryFactoryProvider>(serializationProvider)),
      loggerProvider(std::make_shared<QelLogger::LoggerLibraryFactoryProvider>(ioHandlerProvider)),
      networkingProvider(std::make_shared<Networking::NetworkingLibraryFactoryProvider>())
{
    // The logger is made last, once every provider it may rely on exists; the factory fills
    // `logger` through its out parameter.
    loggerProvider->GetLoggerFactory()->Create(logger);
}

std::shared_ptr<IoHandler::IQelCommandBuilder> LibraryFactoryProviders::NewCommandBuilder() const
{
    // Each call asks the factory again, so every caller gets its own builder.
    std::shared_ptr<IoHandler::IQelCommandBuilder> builder;
    ioHandlerProvider->GetQelCommandBuilderFactory()->Create(builder);
    return builder;
}

std::shared_ptr<IoHandler::IQelCommandOptionBuilder> LibraryFactoryProviders::NewOptionBuilder() const
{
    std::shared_ptr<IoHandler::IQelCommandOptionBuilder> builder;
    ioHandlerProvider->GetQelCommandOptionBuilderFactory()->Create(builder);
    return builder;
}
}  // namespace QelLibrary
