#pragma once

#include <functional>
#include <ostream>

#include "QelLibrary/IoHandler/IStreamOutputHandler.h"
#include "QelLibrary/QelLogger/ILogger.h"

namespace QelLibrary::IoHandler
{
// The exit status of a run whose result document could not be written to standard output (closed, full, a
// broken pipe), distinct from 1 (no document: bad input, or a document that could not be built).
inline constexpr int DocumentNotWrittenExitStatus = 2;

// The one way both monitors hand out their result document: `writeDocument` streams it through `output`.
// Returns 0 when it was written; otherwise logs the failure at error level and returns 1 when the document
// could not be built, DocumentNotWrittenExitStatus when it could not be written.
int WriteResultDocument(IStreamOutputHandler& output, QelLogger::ILogger& logger,
                        const std::function<void(std::ostream& stream)>& writeDocument);
}  // namespace QelLibrary::IoHandler
