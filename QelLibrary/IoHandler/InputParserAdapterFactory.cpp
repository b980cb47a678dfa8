/*
 * Picks the input parser for a run. With only the program name, it builds a JSON adapter from a
 * JSON wrapper and a standard-input handler; otherwise it builds a command-line adapter. Both
 * injected factories are checked for null at construction, so Create calls them without further
 * checks.
 */
#include "QelLibrary/IoHandler/InputParserAdapterFactory.h"

#include <utility>

#include "QelLibrary/IoHandler/CliInputParserAdapter.h"
#include "QelLibrary/IoHandler/JsonInputParserAdapter.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::IoHandler
{
InputParserAdapterFactory::InputParserAdapterFactory(
    std::shared_ptr<Serialization::IJsonWrapperFactory> jsonWrapperFactory,
    std::shared_ptr<IStreamInputHandlerFactory> stdinHandlerFactory)
    : m_jsonWrapperFactory(std::move(jsonWrapperFactory)),
      m_stdinHandlerFactory(std::move(stdinHandlerFactory))
{
    QelLibrary::EnsureNotNull(m_jsonWrapperFactory, "Json wrapper factory is null.");
    QelLibrary::EnsureNotNull(m_stdinHandlerFactory, "Stdin handler factory is null.");
}

void InputParserAdapterFactory::Create(int argc, std::shared_ptr<IInputParserAdapter>& adapter) const
{
    // Only the program name: the agent hands the test input over standard input.
    if (argc == 1)
    {
        std::shared_ptr<Serialization::IJsonWrapper> jsonWrapper;
        std::shared_ptr<IStreamInputHandler> stdinHandler;
        m_jsonWrapperFactory->Create(jsonWrapper);
        m_stdinHandlerFactory->Create(stdinHandler);
        // The adapter gets the objects the two factories just created, and waits at most
        // kStdinTimeoutMs for its input line.
        adapter = std::make_shared<JsonInputParserAdapter>(jsonWrapper, stdinHandler, kStdinTimeoutMs);
        return;
    }
    // Any other argument count, zero included, selects the command line.
    adapter = std::make_shared<CliInputParserAdapter>();
}
}  // namespace QelLibrary::IoHandler
