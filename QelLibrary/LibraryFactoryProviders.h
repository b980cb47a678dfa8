#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IIoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/IoHandler/IQelCommandBuilder.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilder.h"
#include "QelLibrary/Networking/INetworkingLibraryFactoryProvider.h"
#include "QelLibrary/QelLogger/ILogger.h"
#include "QelLibrary/QelLogger/ILoggerLibraryFactoryProvider.h"
#include "QelLibrary/Serialization/ISerializationLibraryFactoryProvider.h"

namespace QelLibrary
{
// The library's factory providers, built in the order in which they depend on one another (serialization,
// input and output, logger, networking), and the one process-wide logger. Each program's factory provider
// keeps one for as long as the program runs; a provider whose construction throws leaves the ones already
// built to be released by their own destructors.
struct LibraryFactoryProviders
{
    LibraryFactoryProviders();

    // A new builder for each command and each option a program declares.
    std::shared_ptr<IoHandler::IQelCommandBuilder> NewCommandBuilder() const;
    std::shared_ptr<IoHandler::IQelCommandOptionBuilder> NewOptionBuilder() const;

    std::shared_ptr<Serialization::ISerializationLibraryFactoryProvider> serializationProvider;
    std::shared_ptr<IoHandler::IIoHandlerLibraryFactoryProvider> ioHandlerProvider;
    std::shared_ptr<QelLogger::ILoggerLibraryFactoryProvider> loggerProvider;
    std::shared_ptr<Networking::INetworkingLibraryFactoryProvider> networkingProvider;
    std::shared_ptr<QelLogger::ILogger> logger;
};
}  // namespace QelLibrary
