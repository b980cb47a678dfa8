/*
 * Builds the input/output library's whole factory graph once, in the constructor, and hands out
 * the same instances afterwards. The three factories without dependencies are created in the
 * initializer list. The rest follow in the body in dependency order: the adapter factory takes the
 * serialization provider's JSON wrapper factory and the input handler factory, the command factory
 * takes the adapter factory, and each builder factory takes the factory of what it builds.
 */
#include "QelLibrary/IoHandler/IoHandlerLibraryFactoryProvider.h"

#include <utility>

#include "QelLibrary/IoHandler/InputParserAdapterFactory.h"
#include "QelLibrary/IoHandler/QelCommandBuilderFactory.h"
#include "QelLibrary/IoHandler/QelCommandFactory.h"
#include "QelLibrary/IoHandler/QelCommandOptionBuilderFactory.h"
#include "QelLibrary/IoHandler/QelCommandOptionFactory.h"
#include "QelLibrary/IoHandler/StreamInputHandlerFactory.h"
#include "QelLibrary/IoHandler/StreamOutputHandlerFactory.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::IoHandler
{
IoHandlerLibraryFactoryProvider::IoHandlerLibraryFactoryProvider(
    std::shared_ptr<Serialization::ISerializationLibraryFactoryProvider> serializationProvider)
    : m_serializationProvider(std::move(serializationProvider)),
      m_streamOutputHandlerFactory(std::make_shared<StreamOutputHandlerFactory>()),
      m_streamInputHandlerFactory(std::make_shared<StreamInputHandlerFactory>()),
      m_qelCommandOptionFactory(std::make_shared<QelCommandOptionFactory>())
{
    // The check has to come before the body's first use of the serialization provider, which is
    // dereferenced on the next statement.
    QelLibrary::EnsureNotNull(m_serializationProvider, "SerializationLibraryFactoryProvider is null");
    // The adapter factory receives the same input handler factory instance that
    // GetStreamInputHandlerFactory returns.
    m_inputParserAdapterFactory = std::make_shared<InputParserAdapterFactory>(
        m_serializationProvider->GetJsonWrapperFactory(), m_streamInputHandlerFactory);
    m_qelCommandFactory = std::make_shared<QelCommandFactory>(m_inputParserAdapterFactory);
    m_qelCommandBuilderFactory = std::make_shared<QelCommandBuilderFactory>(m_qelCommandFactory);
    m_qelCommandOptionBuilderFactory =
        std::make_shared<QelCommandOptionBuilderFactory>(m_qelCommandOptionFactory);
}

std::shared_ptr<IStreamOutputHandlerFactory> IoHandlerLibraryFactoryProvider::GetStreamOutputHandlerFactory()
    const
{
    // Each getter returns a copy of the stored shared pointer, so every caller shares one factory
    // instance with the provider.
    return m_streamOutputHandlerFactory;
}

std::shared_ptr<IStreamInputHandlerFactory> IoHandlerLibraryFactoryProvider::GetStreamInputHandlerFactory()
    const
{
    return m_streamInputHandlerFactory;
}

std::shared_ptr<IInputParserAdapterFactory> IoHandlerLibraryFactoryProvider::GetInputParserAdapterFactory()
    const
{
    return m_inputParserAdapterFactory;
}

std::shared_ptr<IQelCommandFactory> IoHandlerLibraryFactoryProvider::GetQelCommandFactory() const
{
    return m_qelCommandFactory;
}

std::shared_ptr<IQelCommandBuilderFactory> IoHandlerLibraryFactoryProvider::GetQelCommandBuilderFactory()
    const
{
    return m_qelCommandBuilderFactory;
}

std::shared_ptr<IQelCommandOptionFactory> IoHandlerLibraryFactoryProvider::GetQelCommandOptionFactory() const
{
    return m_qelCommandOptionFactory;
}

std::shared_ptr<IQelCommandOptionBuilderFactory>
IoHandlerLibraryFactoryProvider::GetQelCommandOptionBuilderFactory() const
{
    return m_qelCommandOptionBuilderFactory;
}
}  // namespace QelLibrary::IoHandler
