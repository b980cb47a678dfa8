#pragma once

#include <memory>
#include <vector>

#include "QelLibrary/IoHandler/IInputParserAdapterFactory.h"
#include "QelLibrary/IoHandler/IQelCommand.h"
#include "TestSupport/ScriptedStdin.h"

namespace TestSupport
{
// A command of the tests' own that uses every value type, requirement, dependency, exclusion, validator and a
// short-circuit help switch:
//   -u --url         String    required CLI+JSON  /Capabilities/test.url
//   -i --test-id     Any       optional           /Capabilities/test.id
//   -t --timeout     Integer   optional           /Capabilities/max-time      TimeoutValidator
//   -c --commands    String    optional           /Capabilities/commands
//   -l --max-length  Unsigned  optional           /Settings/MaxLength         range 1..100, depends on -c
//   -r --ratio       Double    required JSON      /Settings/Ratio
//   -b --max-bytes   Any       optional           /Capabilities/max-bytes     MaxDownloadsBytesValidator,
//   excludes -g -g --ignore-limits Boolean optional           /Capabilities/ignore-limits -d --debug Boolean
//   required JSON      /Settings/Debug -k --key         String    required CLI       (no datakey) -x
//   --unsecured   Boolean   optional           (no datakey)                depends on -d -h --help Boolean
//   short circuit
std::unique_ptr<QelLibrary::IoHandler::IQelCommand> BuildSampleCommand(
    std::shared_ptr<QelLibrary::IoHandler::IInputParserAdapterFactory> adapterFactory);

// The real adapter factory, with standard input replaced by a scripted line.
std::shared_ptr<QelLibrary::IoHandler::IInputParserAdapterFactory> MakeAdapterFactory(
    std::shared_ptr<ScriptedStdinInputHandler> stdinHandler = ScriptedStdinInputHandler::Answering(""));

// Parses an argument list written out as text, the program name first.
void ParseArguments(QelLibrary::IoHandler::IQelCommand& command, std::vector<const char*> arguments);
}  // namespace TestSupport
