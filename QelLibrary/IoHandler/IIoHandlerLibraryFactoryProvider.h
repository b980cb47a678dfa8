/*
 * Declares the one access point for the input/output library's factories. Each getter returns a
 * shared pointer, so the caller and the provider hold the same factory.
 */
#pragma once

#include <memory>

namespace QelLibrary::IoHandler
{
// Forward declarations keep this interface free of the factory headers; a caller includes the
// header of each factory it actually uses.
class IStreamOutputHandlerFactory;
class IStreamInputHandlerFactory;
class IInputParserAdapterFactory;
class IQelCommandFactory;
class IQelCommandBuilderFactory;
class IQelCommandOptionFactory;
class IQelCommandOptionBuilderFactory;

// Hands out the one shared instance of every factory of the input/output library.
class IIoHandlerLibraryFactoryProvider
{
public:
    virtual ~IIoHandlerLibraryFactoryProvider() = default;

    virtual std::shared_ptr<IStreamOutputHandlerFactory> GetStreamOutputHandlerFactory() const = 0;
    virtual std::shared_ptr<IStreamInputHandlerFactory> GetStreamInputHandlerFactory() const = 0;
    virtual std::shared_ptr<IInputParserAdapterFactory> GetInputParserAdapterFactory() const = 0;
    virtual std::shared_ptr<IQelCommandFactory> GetQelCommandFactory() const = 0;
    virtual std::shared_ptr<IQelCommandBuilderFactory> GetQelCommandBuilderFactory() const = 0;
    virtual std::shared_ptr<IQelCommandOptionFactory> GetQelCommandOptionFactory() const = 0;
    virtual std::shared_ptr<IQelCommandOptionBuilderFactory> GetQelCommandOptionBuilderFactory() const = 0;
};
}  // namespace QelLibrary::IoHandler
