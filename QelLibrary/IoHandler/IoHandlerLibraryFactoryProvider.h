/*
 * Declares the concrete provider. It owns one shared instance of each input/output factory, all
 * built from a serialization provider, and returns those instances unchanged from its getters.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IIoHandlerLibraryFactoryProvider.h"
#include "QelLibrary/Serialization/ISerializationLibraryFactoryProvider.h"

namespace QelLibrary::IoHandler
{
class IoHandlerLibraryFactoryProvider : public IIoHandlerLibraryFactoryProvider
{
public:
    // All factories are built here, and a null serialization provider is rejected by the
    // constructor's null check before any of them is wired.
    explicit IoHandlerLibraryFactoryProvider(
        std::shared_ptr<Serialization::ISerializationLibraryFactoryProvider> serializationProvider);

    std::shared_ptr<IStreamOutputHandlerFactory> GetStreamOutputHandlerFactory() const override;
    std::shared_ptr<IStreamInputHandlerFactory> GetStreamInputHandlerFactory() const override;
    std::shared_ptr<IInputParserAdapterFactory> GetInputParserAdapterFactory() const override;
    std::shared_ptr<IQelCommandFactory> GetQelCommandFactory() const override;
    std::shared_ptr<IQelCommandBuilderFactory> GetQelCommandBuilderFactory() const override;
    std::shared_ptr<IQelCommandOptionFactory> GetQelCommandOptionFactory() const override;
    std::shared_ptr<IQelCommandOptionBuilderFactory> GetQelCommandOptionBuilderFactory() const override;

private:
    // Held for the provider's lifetime after its JSON wrapper factory has been passed on to the
    // adapter factory.
    std::shared_ptr<Serialization::ISerializationLibraryFactoryProvider> m_serializationProvider;
    // Each factory pointer from here on is set during construction and not changed afterwards.
    std::shared_ptr<IStreamOutputHandlerFactory> m_streamOutputHandlerFactory;
    std::shared_ptr<IStreamInputHandlerFactory> m_streamInputHandlerFactory;
    std::shared_ptr<IInputParserAdapterFactory> m_inputParserAdapterFactory;
    std::shared_ptr<IQelCommandFactory> m_qelCommandFactory;
    std::shared_ptr<IQelCommandBuilderFactory> m_qelCommandBuilderFactory;
    std::shared_ptr<IQelCommandOptionFactory> m_qelCommandOptionFactory;
    std::shared_ptr<IQelCommandOptionBuilderFactory> m_qelCommandOptionBuilderFactory;
};
}  // namespace QelLibrary::IoHandler
