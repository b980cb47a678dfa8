#pragma once

namespace QelLibrary::StringUtilities
{
// For a termination signal handler: flushes standard output when no one holds it (a signal arriving in the
// middle of a write must not deadlock), then writes prefix + "Received signal: [" + number + "] - " +
// description + suffix and a line feed to `descriptor` with one write(2). Allocates nothing and takes no
// lock, so it may run at any point of the program.
void ReportTerminationSignal(int descriptor, const char* prefix, int signalNumber, const char* suffix);
}  // namespace QelLibrary::StringUtilities
