#pragma once

namespace QelLibrary::StringUtilities
{
// For a termination signal handler: writes prefix + "Received signal: [" + number + "] - " +
// description + suffix and a line feed to `descriptor`, only as far as it takes the line at once (a full pipe
// must not hold a process that is asked to end). Allocates nothing, takes no lock
// and touches no stream: the interrupted code may hold the stream's lock and be blocked writing to it (the
// stream's lock is recursive, so even a "try" succeeds on the same thread and a flush then blocks forever).
void ReportTerminationSignal(int descriptor, const char* prefix, int signalNumber, const char* suffix);
}  // namespace QelLibrary::StringUtilities
