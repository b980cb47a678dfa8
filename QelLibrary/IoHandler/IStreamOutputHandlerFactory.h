/*
 * Declares the factory that wraps a given output stream in an output handler, returned through a
 * shared-pointer out parameter.
 */
#pragma once

#include <memory>
#include <ostream>

#include "QelLibrary/IoHandler/IStreamOutputHandler.h"

namespace QelLibrary::IoHandler
{
class IStreamOutputHandlerFactory
{
public:
    virtual ~IStreamOutputHandlerFactory() = default;

    virtual void Create(std::ostream* stream, std::shared_ptr<IStreamOutputHandler>& handler) const = 0;
};
}  // namespace QelLibrary::IoHandler
