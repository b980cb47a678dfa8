/*
 * Wraps a caller's output stream in a handler, so output code writes through the handler
 * interface.
 */
#include "QelLibrary/IoHandler/StreamOutputHandlerFactory.h"

#include "QelLibrary/IoHandler/OstreamOutputHandler.h"

namespace QelLibrary::IoHandler
{
void StreamOutputHandlerFactory::Create(std::ostream* stream,
                                        std::shared_ptr<IStreamOutputHandler>& handler) const
{
    // The handler keeps only the raw pointer, so the stream's lifetime stays the caller's concern.
    handler = std::make_shared<OstreamOutputHandler>(stream);
}
}  // namespace QelLibrary::IoHandler
