#pragma once

#include "QelLibrary/IoHandler/IStreamOutputHandlerFactory.h"

namespace QelLibrary::IoHandler
{
class StreamOutputHandlerFactory : public IStreamOutputHandlerFactory
{
public:
    // Stores a handler over `stream`, which must outlive it.
    void Create(std::ostream* stream, std::shared_ptr<IStreamOutputHandler>& handler) const override;
};
}  // namespace QelLibrary::IoHandler
