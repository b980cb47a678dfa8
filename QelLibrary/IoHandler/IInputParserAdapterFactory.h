#pragma once

#include <memory>

#include "QelLibrary/IoHandler/IInputParserAdapter.h"

namespace QelLibrary::IoHandler
{
// Chooses the adapter for a run: JSON on standard input when the program got no argument, else the command
// line.
class IInputParserAdapterFactory
{
public:
    virtual ~IInputParserAdapterFactory() = default;

    virtual void Create(int argc, std::shared_ptr<IInputParserAdapter>& adapter) const = 0;
};
}  // namespace QelLibrary::IoHandler
