#pragma once

#include "QelLibrary/IoHandler/IStreamInputHandlerFactory.h"

namespace QelLibrary::IoHandler
{
class StreamInputHandlerFactory : public IStreamInputHandlerFactory
{
public:
    // Stores a handler that reads standard input.
    void Create(std::shared_ptr<IStreamInputHandler>& handler) const override;
};
}  // namespace QelLibrary::IoHandler
