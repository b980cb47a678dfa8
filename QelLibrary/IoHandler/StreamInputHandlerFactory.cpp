/*
 * Supplies the input handler that reads standard input to whoever asks the input factory for one.
 */
#include "QelLibrary/IoHandler/StreamInputHandlerFactory.h"

#include "QelLibrary/IoHandler/StdinInputHandler.h"

namespace QelLibrary::IoHandler
{
void StreamInputHandlerFactory::Create(std::shared_ptr<IStreamInputHandler>& handler) const
{
    // Each call stores a new handler, replacing whatever `handler` held.
    handler = std::make_shared<StdinInputHandler>();
}
}  // namespace QelLibrary::IoHandler
