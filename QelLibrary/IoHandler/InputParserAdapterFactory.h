/*
 * Declares the concrete adapter factory. It keeps the JSON wrapper factory and the standard-input
 * handler factory, which it needs to assemble the JSON adapter for runs started without arguments.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "QelLibrary/IoHandler/IInputParserAdapterFactory.h"
#include "QelLibrary/IoHandler/IStreamInputHandlerFactory.h"
#include "QelLibrary/Serialization/IJsonWrapperFactory.h"

namespace QelLibrary::IoHandler
{
class InputParserAdapterFactory : public IInputParserAdapterFactory
{
public:
    // How long a run started without arguments waits for its JSON input.
    static constexpr int64_t kStdinTimeoutMs = 5000;

    InputParserAdapterFactory(std::shared_ptr<Serialization::IJsonWrapperFactory> jsonWrapperFactory,
                              std::shared_ptr<IStreamInputHandlerFactory> stdinHandlerFactory);

    void Create(int argc, std::shared_ptr<IInputParserAdapter>& adapter) const override;

private:
    // Both are set once in the constructor and checked there to be non-null.
    std::shared_ptr<Serialization::IJsonWrapperFactory> m_jsonWrapperFactory;
    std::shared_ptr<IStreamInputHandlerFactory> m_stdinHandlerFactory;
};
}  // namespace QelLibrary::IoHandler
