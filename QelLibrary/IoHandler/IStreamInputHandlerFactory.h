/*
 * Declares the factory that supplies a line-reading input handler through a shared-pointer out
 * parameter.
 */
#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IStreamInputHandler.h"

namespace QelLibrary::IoHandler
{
class IStreamInputHandlerFactory
{
public:
    virtual ~IStreamInputHandlerFactory() = default;

    virtual void Create(std::shared_ptr<IStreamInputHandler>& handler) const = 0;
};
}  // namespace QelLibrary::IoHandler
