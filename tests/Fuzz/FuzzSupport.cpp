/*
 * Turns raw fuzzer bytes into what a monitor would receive: the whole text, the first line, or a
 * NUL-separated argument vector. ArgumentVector owns the argument strings and also keeps a pointer
 * array into them, shaped like main's argv. BuildersWithScriptedStdin wires the real option and
 * command builders to a scripted standard input and returns the handler, so callers can set its
 * answer per input. ReportForeignException prints an exception's demangled type name and message,
 * then aborts.
 */
#include "FuzzSupport.h"

#include <cxxabi.h>
#include <algorithm>
#include <cctype>

#include "QelLibrary/IoHandler/InputParserAdapterFactory.h"
#include "QelLibrary/IoHandler/QelCommandBuilder.h"
#include "QelLibrary/IoHandler/QelCommandFactory.h"
#include "QelLibrary/IoHandler/QelCommandOptionBuilder.h"
#include "QelLibrary/IoHandler/QelCommandOptionFactory.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"

namespace Fuzz
{
std::string AsText(const uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string FirstLine(const uint8_t* data, std::size_t size)
{
    // std::find returns data + size when there is no line feed, so the whole input becomes the
    // line; an empty input gives an empty string.
    const uint8_t* end = std::find(data, data + size, '\n');
    return AsText(data, static_cast<std::size_t>(end - data));
}

ArgumentVector::ArgumentVector(const char* programName, const uint8_t* data, std::size_t size)
{
    m_arguments.emplace_back(programName);
    const std::string text = AsText(data, size);
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find('\0', start);
        // For the last piece npos is passed as the length, which substr reads as "to the end". For
        // example, "a\0\0b" gives "a", "" and "b", and an empty input still gives one empty
        // argument.
        m_arguments.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    // Pointers are taken only after every string is stored, because growing m_arguments could move
    // the strings and leave earlier pointers dangling.
    for (const std::string& argument : m_arguments)
    {
        m_pointers.push_back(argument.c_str());
    }
    // As in main's argv, the array ends with a null pointer.
    m_pointers.push_back(nullptr);
}

CommandBuilders BuildersWithScriptedStdin()
{
    using namespace QelLibrary::IoHandler;
    // The handler starts with an empty answer; BuildPolicy replaces it with each input's line
    // before the factory runs.
    auto stdinHandler = TestSupport::ScriptedStdinInputHandler::Answering("");
    auto stdinFactory = std::make_shared<TestSupport::ScriptedStdinInputHandlerFactory>(stdinHandler);
    auto adapterFactory = std::make_shared<InputParserAdapterFactory>(
        std::make_shared<QelLibrary::Serialization::NlohmannJsonWrapperFactory>(), stdinFactory);
    auto commandFactory = std::make_shared<QelCommandFactory>(adapterFactory);
    return {stdinHandler,
            std::make_shared<QelCommandOptionBuilder>(std::make_shared<QelCommandOptionFactory>()),
            std::make_shared<QelCommandBuilder>(commandFactory)};
}

void ReportForeignException(const char* type, const char* what)
{
    int status = 0;
    // With a null buffer, __cxa_demangle allocates the result with malloc; a nonzero status means
    // it failed, and the mangled name is printed instead.
    char* readable = abi::__cxa_demangle(type, nullptr, nullptr, &status);
    std::fprintf(stderr, "==FOREIGN EXCEPTION== %s: %s\n", status == 0 ? readable : type, what);
    std::free(readable);
    std::abort();
}
}  // namespace Fuzz
