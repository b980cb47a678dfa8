#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "QelLibrary/IoHandler/IQelCommandBuilder.h"
#include "QelLibrary/IoHandler/IQelCommandOptionBuilder.h"
#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "TestSupport/ScriptedStdin.h"

namespace Fuzz
{
// The text of one fuzzer input.
std::string AsText(const uint8_t* data, std::size_t size);

// What a monitor started without arguments reads: standard input up to the first line feed.
std::string FirstLine(const uint8_t* data, std::size_t size);

// An argument vector: the program name, then the input cut at every NUL byte (the one byte no argument can
// hold). Never only the program name, so the command line and not standard input is parsed.
class ArgumentVector
{
public:
    ArgumentVector(const char* programName, const uint8_t* data, std::size_t size);

    int Count() const { return static_cast<int>(m_arguments.size()); }
    const char* const* Values() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_arguments;
    std::vector<const char*> m_pointers;
};

// The library's option and command builders, wired to the real input parsers, with standard input replaced by
// a scripted line: what a policy factory needs, and nothing that touches the network or the real standard
// input.
struct CommandBuilders
{
    std::shared_ptr<TestSupport::ScriptedStdinInputHandler> stdinHandler;
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandOptionBuilder> optionBuilder;
    std::shared_ptr<QelLibrary::IoHandler::IQelCommandBuilder> commandBuilder;
};
CommandBuilders BuildersWithScriptedStdin();

[[noreturn]] void ReportForeignException(const char* type, const char* what);

// Runs `body`; the exception types listed are the ones the program handles for this input, anything else
// escaping is a fault and ends the run like a crash, naming the exception.
template <typename... Allowed>
struct ExpectOnly
{
    template <typename Body>
    static void Run(Body&& body)
    {
        try
        {
            RunAllowing<Allowed...>(body);
        }
        catch (const std::exception& error)
        {
            ReportForeignException(typeid(error).name(), error.what());
        }
        catch (...)
        {
            ReportForeignException("a non-standard type", "");
        }
    }

private:
    template <typename Body>
    static void RunAllowing(Body& body)
    {
        body();
    }

    template <typename First, typename... Rest, typename Body>
    static void RunAllowing(Body& body)
    {
        try
        {
            RunAllowing<Rest...>(body);
        }
        catch (const First&)
        {
        }
    }
};

// Lets `factory` (built with `builders`) make a policy from `argv`, or from `stdinLine` when only the program
// name is given, and hands the policy to `render`, as the session does to log it. Only an input error may
// escape.
template <typename Policy, typename Factory, typename Render>
void BuildPolicy(const CommandBuilders& builders, Factory& factory, std::string stdinLine, int argc,
                 const char* const* argv, Render render)
{
    builders.stdinHandler->Answer(std::move(stdinLine));
    builders.stdinHandler->requestedTimeouts.clear();
    ExpectOnly<QelLibrary::IoHandler::XInvalidTestInputError>::Run(
        [&]
        {
            std::unique_ptr<Policy> policy;
            factory.CreateOrReturnHelpMessage(argc, argv, policy);
            if (policy)
            {
                render(*policy);
            }
        });
    // Asked after every input, refused or not: the answer to refused input must never fail itself.
    static_cast<void>(factory.GetRequestedOutputFormat());
}
}  // namespace Fuzz
