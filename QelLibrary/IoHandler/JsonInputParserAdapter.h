#pragma once

#include <cstdint>
#include <memory>

#include "QelLibrary/IoHandler/IInputParserAdapter.h"
#include "QelLibrary/IoHandler/IStreamInputHandler.h"
#include "QelLibrary/Serialization/IJsonWrapper.h"

namespace QelLibrary::IoHandler
{
// Reads one line of JSON from standard input and takes each option's value from the member its datakey names.
class JsonInputParserAdapter : public IInputParserAdapter
{
public:
    JsonInputParserAdapter(std::shared_ptr<Serialization::IJsonWrapper> jsonWrapper,
                           std::shared_ptr<IStreamInputHandler> stdinHandler, int64_t stdinTimeoutMs);

    // The arguments are not used: the input comes from standard input.
    ParsedOptionValues Parse(int argc, const char* const* argv, const CommandOptionList& options) override;

private:
    ParsedOptionValues ReadOptions(const CommandOptionList& options) const;
    std::shared_ptr<const Serialization::IJsonWrapper> LookUp(const std::vector<std::string>& datakey) const;

    std::shared_ptr<Serialization::IJsonWrapper> m_jsonWrapper;
    std::shared_ptr<IStreamInputHandler> m_stdinHandler;
    int64_t m_stdinTimeoutMs;
};
}  // namespace QelLibrary::IoHandler
