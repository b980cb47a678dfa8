#pragma once

#include <functional>
#include <string>
#include <unordered_set>

#include "QelLibrary/IoHandler/XInvalidTestInputError.h"
#include "QelLibrary/QelLogger/ILogger.h"

namespace QelLibrary::QelLogger
{
// What both monitors' test sessions log around their own test, kept in one place so that the two programs
// answer help, bad input and a failed result document alike.

// Tags every later line with the test identifier, lets debug lines through only in debug mode and masks the
// lines that hold one of `secrets`. A secret spanning lines (a private key) masks every line holding any one
// of its lines.
void ConfigureForTest(ILogger& logger, const std::string& testId, bool debugMode,
                      const std::unordered_set<std::string>& secrets);

// Logs the help text at info level when the input asked for it; true then, and the run is over.
bool LogHelpText(ILogger& logger, const std::string& help);

// Logs input that no test can be run with as an error; returns the run's exit status, 1.
int LogInvalidTestInput(ILogger& logger, const IoHandler::XInvalidTestInputError& error);

// The exit status of a run whose result document was built but could not be written to standard output
// (closed, full, a broken pipe), distinct from 1 (no document: bad input, or a document that could not be
// built).
inline constexpr int DocumentNotWrittenExitStatus = 2;

// Runs `writeResult`; a result document that cannot be built or written is logged as an error. Returns the
// run's exit status: 0 when the document went out, 1 when it could not be built, DocumentNotWrittenExitStatus
// when it could not be written.
int WriteResultOrLogFailure(ILogger& logger, const std::function<void()>& writeResult);
}  // namespace QelLibrary::QelLogger
