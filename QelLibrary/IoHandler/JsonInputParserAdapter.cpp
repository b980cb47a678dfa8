/*
 * Reads the run's options from one line of JSON on standard input. Parse waits for the line within
 * a timeout and parses it into the JSON wrapper. It then follows each option's datakey path and
 * turns the member found into text, checked against the option's value type. Read and JSON
 * failures are rethrown as XInvalidTestInputError.
 */
#include "QelLibrary/IoHandler/JsonInputParserAdapter.h"

#include <utility>

#include "QelLibrary/IoHandler/XInputOutputError.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"
#include "QelLibrary/Serialization/XJsonError.h"

namespace QelLibrary::IoHandler
{
namespace
{
using Serialization::IJsonWrapper;
using Serialization::XJsonError;

std::string ReadString(const IJsonWrapper& node)
{
    std::string text;
    node.GetAs(text);
    return text;
}

// A Boolean becomes the word true or false; true is the same text the command-line adapter stores
// for a given switch.
std::string ReadBoolean(const IJsonWrapper& node)
{
    bool value = false;
    node.GetAs(value);
    return value ? "true" : "false";
}

// Numbers keep the JSON text they were given in, so that no digit is lost before the typed getters read them.
std::string ToText(const IJsonWrapper& node, InputValueTypeEnum valueType)
{
    const auto require = [](bool accepted, const char* message)
    {
        if (!accepted)
        {
            throw XInvalidTestInputError(message);
        }
    };
    switch (valueType)
    {
        case InputValueTypeEnum::Any:
            // Any accepts every JSON kind: a string gives its content, and every other value gives
            // the wrapper's text form.
            return node.IsString() ? ReadString(node) : node.ToString();
        case InputValueTypeEnum::Boolean:
            require(node.IsBool(), "Input value of type boolean was expected.");
            return ReadBoolean(node);
        case InputValueTypeEnum::Double:
            require(node.IsDouble(), "Input value of type double was expected.");
            return node.ToString();
        case InputValueTypeEnum::Integer:
            require(node.IsInt(), "Input value of type integer was expected.");
            return node.ToString();
        case InputValueTypeEnum::String:
            require(node.IsString(), "Input value of type string was expected.");
            return ReadString(node);
        case InputValueTypeEnum::Unsigned:
            require(node.IsUnsigned(), "Input value of type unsigned integer was expected.");
            return node.ToString();
        // Unknown and any value outside the enum land here, so an option declared as Unknown fails
        // as soon as its member is present.
        default:
            throw XInvalidTestInputError("Unknown input value type, cannot determine string representation.");
    }
}
}  // namespace

JsonInputParserAdapter::JsonInputParserAdapter(std::shared_ptr<Serialization::IJsonWrapper> jsonWrapper,
                                               std::shared_ptr<IStreamInputHandler> stdinHandler,
                                               int64_t stdinTimeoutMs)
    : m_jsonWrapper(std::move(jsonWrapper)),
      m_stdinHandler(std::move(stdinHandler)),
      m_stdinTimeoutMs(stdinTimeoutMs)
{
    EnsureNotNull(m_jsonWrapper,
                  "Could not create JsonInputParserAdapter object. Null json wrapper provided.");
    EnsureNotNull(m_stdinHandler,
                  "Could not create JsonInputParserAdapter object. Null stdin input handler provided.");
    // A zero timeout is rejected as well, so ReadInput always gets a positive wait.
    if (m_stdinTimeoutMs <= 0)
    {
        throw XBrokenInvariantsError(
            "Could not create JsonInputParserAdapter object. Non-positive stdin timeout provided.");
    }
}

ParsedOptionValues JsonInputParserAdapter::Parse(int, const char* const*, const CommandOptionList& options)
{
    try
    {
        const std::string line = m_stdinHandler->ReadInput(m_stdinTimeoutMs);
        // An empty line is reported before parsing, so the error names missing input rather than a
        // JSON failure.
        if (line.empty())
        {
            throw XInvalidTestInputError("Empty string provided when a serialized Json was required.");
        }
        m_jsonWrapper->Parse(line);
        return ReadOptions(options);
    }
    catch (const XInputOutputError& error)
    {
        // Only these two error types are translated; an XInvalidTestInputError thrown by
        // ReadOptions passes through unchanged.
        throw XInvalidTestInputError(std::string("Unable to read test input. ") + error.what());
    }
    catch (const XJsonError& error)
    {
        throw XInvalidTestInputError(std::string("Invalid JSON input provided. ") + error.what());
    }
}

ParsedOptionValues JsonInputParserAdapter::ReadOptions(const CommandOptionList& options) const
{
    ParsedOptionValues values;
    for (const auto& option : options)
    {
        const auto& datakey = option->GetDatakey();
        // An option without a datakey has no place in the JSON input and is skipped, even when it
        // is required.
        if (datakey.empty())
        {
            continue;
        }
        // A required member that is missing reaches the command empty, and the command reports it.
        if (IsRequiredForJson(option->GetOptionRequirement()))
        {
            // This empty text is overwritten below when the member is found; an optional member
            // that is missing gets no map entry at all.
            values[option->GetShortFlag()] = "";
        }
        // LookUp returns null as soon as any key along the path is missing; for example, datakey
        // {"a","b"} against {"a":{}} gives null.
        const auto node = LookUp(datakey);
        if (!node)
        {
            continue;
        }
        try
        {
            // A type mismatch throws XInvalidTestInputError from ToText and passes through; only
            // wrapper errors raised while reading the value are translated here.
            values[option->GetShortFlag()] = ToText(*node, option->GetValueType());
        }
        catch (const XJsonError& error)
        {
            throw XInvalidTestInputError(std::string("Invalid JSON test input provided via stdin. ") +
                                         error.what());
        }
    }
    return values;
}

std::shared_ptr<const Serialization::IJsonWrapper> JsonInputParserAdapter::LookUp(
    const std::vector<std::string>& datakey) const
{
    // The walk starts at the document root, and each element descends one level, so a one-element
    // datakey names a top-level member.
    std::shared_ptr<const IJsonWrapper> node = m_jsonWrapper;
    for (const auto& element : datakey)
    {
        try
        {
            node = node->TryGet(element);
        }
        catch (const XJsonError&)
        {
            // The message names only the last key of the path, even when an earlier level failed.
            throw XInvalidTestInputError("Error occurred when trying to lookup key: " + datakey.back());
        }
        if (!node)
        {
            return nullptr;
        }
    }
    return node;
}
}  // namespace QelLibrary::IoHandler
